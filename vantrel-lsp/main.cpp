// vantrel-lsp: the language server for source configs, over standard input and output.
#include "Loop.h"

#include "vantrel/Version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vantrel-lsp %s\n", vantrel::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: vantrel-lsp [--stdio]\n"
                        "The language server for OFP source configs: an editor starts it and speaks the\n"
                        "Language Server Protocol with it over standard input and output.\n");
            return 0;
        }
        // --stdio, which editors pass, is what it does anyway; the rest is left alone
    }
#ifdef _WIN32
    // the protocol counts bytes: no CR LF translation
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    // a client that goes away makes writing fail, not the process end
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const int code = vantrel::lsp::RunServer(stdin, stdout);
    std::fflush(stdout);
    std::fflush(stderr);
    // the reader thread may still wait on the input: leave without running it down
    std::_Exit(code);
}
