/* Starts one Windows program with a changed environment and returns its exit code.
   wine sets COMSPEC for every program it starts from Unix, so the launcher's handling of
   that variable can only be tested from a Windows parent.
   Usage: env_runner NAME=VALUE... -NAME... PROGRAM */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: env_runner NAME=VALUE... -NAME... PROGRAM\n");
        return 2;
    }
    for (int i = 1; i < argc - 1; ++i) {
        char name[256];
        const char* equals = strchr(argv[i], '=');
        if (argv[i][0] == '-') {
            SetEnvironmentVariableA(argv[i] + 1, NULL);
        } else if (equals && (size_t)(equals - argv[i]) < sizeof name) {
            memcpy(name, argv[i], equals - argv[i]);
            name[equals - argv[i]] = '\0';
            SetEnvironmentVariableA(name, equals + 1);
        } else {
            fprintf(stderr, "env_runner: bad setting %s\n", argv[i]);
            return 2;
        }
    }

    char commandLine[MAX_PATH + 3];
    snprintf(commandLine, sizeof commandLine, "\"%s\"", argv[argc - 1]);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(argv[argc - 1], commandLine, NULL, NULL, TRUE, 0, NULL, NULL, &startup,
                        &process)) {
        fprintf(stderr, "env_runner: cannot start %s (%lu)\n", argv[argc - 1], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}
