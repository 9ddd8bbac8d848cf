// What vantrelc says about a faulty source, in one form on one stream: the typical mistakes
// of an addon with the exact lines on standard error and on standard output, the switches
// that choose the warnings, colour on a terminal, and -E -o.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class DiagnosticsCli : public TCliFolder {};

// Sets an environment variable for the test's programs, and takes it back.
class TEnvironment {
public:
    TEnvironment(const char* name, const char* value) : name_(name)
    {
#ifdef _WIN32
        _putenv_s(name, value);
#else
        setenv(name, value, 1);
#endif
    }
    ~TEnvironment()
    {
#ifdef _WIN32
        _putenv_s(name_, "");
#else
        unsetenv(name_);
#endif
    }

private:
    const char* name_;
};

const std::string kDuplicate = "a = 6G30;\r\na = 1;\r\n";

} // namespace

TEST_F(DiagnosticsCli, TypicalMistakesGiveTheirLines)
{
    const struct {
        std::string source, err, out;
    } cases[] = {
        // no "=": the window's text, then the reason
        {"class CfgVehicles\r\n{\r\n\tclass HVR_T72A\r\n\t{\r\n\t\tmaxSpeed 60;\r\n\t};\r\n};\r\n",
         "a.cpp:5:12: error: Error on property maxSpeed - HVR_T72A - CfgVehicles: '=' expected after maxSpeed\n",
         "a.cpp: failed\n"},
        // a string that is never closed, at its opening mark
        {"class A\r\n{\r\n\tname = \"Tank;\r\n\tspeed = 5;\r\n};\r\n",
         "a.cpp:3:9: error: Error on property name - A: string opened here is not closed\n", "a.cpp: failed\n"},
        // the "};" of CfgPatches missing: all after it is nested inside, which compiles
        {"class CfgPatches\r\n{\r\n\tclass HVR { units[] = {}; };\r\n\r\nclass CfgVehicles\r\n{\r\n\tclass T { speed = 1; };\r\n};\r\n",
         "a.cpp:8:2: warning: class CfgPatches is still open at the end of the text: its '}' is missing [-Wunclosed-class]\n"
         "a.cpp:1:1: note: class CfgPatches opened here\n",
         "a.cpp: Done, 1 warning.\n"},
        // a list whose "}" is missing swallows the next entry
        {"class A\r\n{\r\n\tweapons[] = {\"Gun\", \"MGun\";\r\n\tarmor = 5;\r\n};\r\n",
         "a.cpp:3:28: warning: read \";\" as \",\" [-Wsemicolon-in-list]\n"
         "a.cpp:4:2: warning: read \"armor = 5\" as one string [-Wunquoted-text]\n"
         "a.cpp:4:8: note: this reads like an entry: is the '}' of the list missing before it?\n"
         "a.cpp:4:11: warning: read \";\" as \",\" [-Wsemicolon-in-list]\n"
         "a.cpp:5:2: warning: class A is still open at the end of the text: its '}' is missing [-Wunclosed-class]\n"
         "a.cpp:1:1: note: class A opened here\n",
         "a.cpp: Done, 4 warnings.\n"},
        // the same property twice
        {"class T\r\n{\r\n\tspeed = 1;\r\n\tarmor = 2;\r\n\tspeed = 3;\r\n};\r\n",
         "a.cpp:5:2: warning: speed given twice in class T [-Wduplicate-name]\na.cpp:3:2: note: speed first given here\n",
         "a.cpp: Done, 1 warning.\n"},
        // words of one list element, which the format reads as one element each
        {"class A\r\n{\r\n\tdir[] = {sin 30, cos 30 * 2, 0};\r\n};\r\n",
         "a.cpp:3:11: warning: read \"sin 30\" as 2 list elements, one per word (a ',' missing, or quotes for one "
         "text?) [-Wsplit-element]\n"
         "a.cpp:3:19: warning: read \"cos 30 * 2\" as 4 list elements, one per word (a ',' missing, or quotes for one "
         "text?) [-Wsplit-element]\n",
         "a.cpp: Done, 2 warnings.\n"},
        // a third level of lists
        {"a[] = {{1, {2}}};", "a.cpp:1:12: error: Error on array a: lists nest one level deep: a '{' inside a nested list of a\n",
         "a.cpp: failed\n"},
        // a "}" too many ends the top level early
        {"a = 1;\r\n};\r\nb = 2;\r\n",
         "a.cpp:3:1: error: Error on text after the closing } of the top level: text after the '}' that ends the top level: "
         "a '}' too many?\n"
         "a.cpp:2:1: note: the top level ends at this '}'\n",
         "a.cpp: failed\n"},
    };
    for (const auto& c : cases) {
        Write("a.cpp", c.source);
        const TProcessResult r = Run({"a.cpp"});
        EXPECT_EQ(r.Err, c.err) << c.source;
        EXPECT_EQ(r.Out, c.out) << c.source;
        EXPECT_EQ(r.ExitCode, c.out == "a.cpp: failed\n" ? 1 : 0) << c.source;
    }
}

// A build script's guard: with -Werror=unclosed-class a lost "};" or list "}" fails the
// source (exit 1, nothing written) while its other warnings stay warnings.
TEST_F(DiagnosticsCli, UnclosedClassAsAnErrorStopsABuildScript)
{
    Write("patches.cpp", "class CfgPatches\r\n{\r\n\tclass HVR { units[] = {}; };\r\n\r\nclass CfgVehicles\r\n{\r\n};\r\n");
    Write("list.cpp", "class A\r\n{\r\n\tweapons[] = {\"Gun\";\r\n\tarmor = 5;\r\n};\r\n");
    Write("good.cpp", "class A\r\n{\r\n\tweapons[] = {\"Gun\"};\r\n};\r\n");
    const TProcessResult r = Run({"-Werror=unclosed-class", "patches.cpp", "list.cpp", "good.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "patches.cpp: failed\nlist.cpp: failed\ngood.cpp: Done.\n3 sources: 1 converted, 2 failed\n");
    EXPECT_EQ(r.Err,
              "patches.cpp:7:2: error: class CfgPatches is still open at the end of the text: its '}' is missing "
              "[-Werror=unclosed-class]\n"
              "patches.cpp:1:1: note: class CfgPatches opened here\n"
              "patches.cpp:7:2: error: Error on warnings: 1 warning taken as errors: the first is here\n"
              "list.cpp:3:20: warning: read \";\" as \",\" [-Wsemicolon-in-list]\n"
              "list.cpp:4:2: warning: read \"armor = 5\" as one string [-Wunquoted-text]\n"
              "list.cpp:4:8: note: this reads like an entry: is the '}' of the list missing before it?\n"
              "list.cpp:4:11: warning: read \";\" as \",\" [-Wsemicolon-in-list]\n"
              "list.cpp:5:2: error: class A is still open at the end of the text: its '}' is missing [-Werror=unclosed-class]\n"
              "list.cpp:1:1: note: class A opened here\n"
              "list.cpp:5:2: error: Error on warnings: 1 warning taken as errors: the first is here\n");
    EXPECT_FALSE(Exists("patches.bin"));
    EXPECT_FALSE(Exists("list.bin"));
    EXPECT_TRUE(Exists("good.bin"));
}

TEST_F(DiagnosticsCli, MissingIncludeSaysWhereItLookedAndWhatItMeant)
{
    Write("addon/inc/CfgAmmo.hpp", "x = 1;\r\n");
    Write("addon/config.cpp", "class CfgAmmo\r\n{\r\n#include \"inc\\CfgAmo.hpp\"\r\n};\r\n");
    const TProcessResult r = Run({"addon/config.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "addon/config.cpp: failed\n");
    EXPECT_THAT(r.Err, StartsWith("addon/config.cpp:3:10: error: Error on #include \"inc\\CfgAmo.hpp\": not found; tried addon" +
                                  kSep + "inc" + kSep + "CfgAmo.hpp, "));
    EXPECT_THAT(r.Err, EndsWith("; did you mean \"inc\\CfgAmmo.hpp\"?\n"));
}

// Columns count characters where the line is UTF-8, as editors do, and the caret stands
// under its character; in a line of the ANSI code page (not UTF-8) a byte is a character.
TEST_F(DiagnosticsCli, ColumnsCountCharactersOfUtf8Lines)
{
    const std::string lines[] = {
        "\t\tdisplayName = \"Tan\xC4\x8D\xC3\xADk P\xC5\x99\xC3\xAD\x64\x61vek\"; armor 600;",  // UTF-8
        "\t\tdisplayName = \"Tan\xE8\xEDk P\xF8\xED\x64\x61vek\"; armor 600;",  // Windows-1250
    };
    for (const std::string& line : lines) {
        Write("a.cpp", "class T\r\n{\r\n" + line + "\r\n};\r\n");
        const TProcessResult r = Run({"--plain", "--snippets", "a.cpp"});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Err, "a.cpp:3:42: error: Error on property armor - T: '=' expected after armor\n    " +
                             line.substr(2) + "\n" + std::string(2 + 41, ' ') + "^\n");
    }
}

// Warnings show their source line and caret too; inside a macro, the place in its body and
// a note at its use, each with its line.
TEST_F(DiagnosticsCli, SnippetsForWarningsAndNotesInsideAMacro)
{
    Write("a.cpp", "#define GUN(n) class n { speed = 6G30; }\r\nclass CfgWeapons\r\n{\r\n\tGUN(M2)\r\n};\r\n");
    const TProcessResult r = Run({"--snippets", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, "a.cpp:1:34: warning: read 6G30 as a string [-Wloose-number]\n"
                     "  #define GUN(n) class n { speed = 6G30; }\n"
                     "                                   ^\n"
                     "a.cpp:4:2: note: in the use of macro GUN\n"
                     "   GUN(M2)\n"
                     "   ^\n");
    EXPECT_EQ(r.Out, "a.cpp: Done, 1 warning.\n");
}

TEST_F(DiagnosticsCli, SwitchesChooseTheWarnings)
{
    Write("a.cpp", kDuplicate);
    const std::string loose = "a.cpp:1:5: warning: read 6G30 as a string [-Wloose-number]\n";
    const std::string twice = "a.cpp:2:1: warning: a given twice at the top level [-Wduplicate-name]\n"
                              "a.cpp:1:1: note: a first given here\n";
    const std::string looseAsError = "a.cpp:1:5: error: read 6G30 as a string [-Werror=loose-number]\n";
    const std::string twiceAsError = "a.cpp:2:1: error: a given twice at the top level [-Werror=duplicate-name]\n"
                                     "a.cpp:1:1: note: a first given here\n";
    const struct {
        std::vector<std::string> args;
        std::string err, out;
        int exit;
    } cases[] = {
        {{"a.cpp"}, loose + twice, "a.cpp: Done, 2 warnings.\n", 0},
        {{"-Wno-duplicate-name", "a.cpp"}, loose, "a.cpp: Done, 1 warning.\n", 0},
        {{"-Wno-loose-number", "a.cpp"}, twice, "a.cpp: Done, 1 warning.\n", 0},
        {{"--no-warnings", "a.cpp"}, "", "a.cpp: Done.\n", 0},
        {{"--no-warnings", "-Wduplicate-name", "a.cpp"}, twice, "a.cpp: Done, 1 warning.\n", 0},
        {{"-Wno-duplicate-name", "-Wduplicate-name", "a.cpp"}, loose + twice, "a.cpp: Done, 2 warnings.\n", 0},
        // -Werror counts what is looked for; a lint makes a source fail like a lenient reading
        {{"-Wno-loose-number", "-Werror", "a.cpp"},
         twiceAsError + "a.cpp:2:1: error: Error on warnings: 1 warning taken as errors: the first is here\n",
         "a.cpp: failed\n", 1},
        // one kind as an error: the others stay warnings; -Wno-error=NAME keeps a kind a warning
        {{"-Werror=duplicate-name", "a.cpp"},
         loose + twiceAsError + "a.cpp:2:1: error: Error on warnings: 1 warning taken as errors: the first is here\n",
         "a.cpp: failed\n", 1},
        {{"-Werror=loose-number", "-Wno-duplicate-name", "a.cpp"},
         looseAsError + "a.cpp:1:5: error: Error on warnings: 1 warning taken as errors: the first is here\n",
         "a.cpp: failed\n", 1},
        {{"-Werror", "-Wno-error=loose-number", "-Wno-error=duplicate-name", "a.cpp"}, loose + twice,
         "a.cpp: Done, 2 warnings.\n", 0},
        {{"-Werror=duplicate-name", "-Wno-error=duplicate-name", "a.cpp"}, loose + twice, "a.cpp: Done, 2 warnings.\n", 0},
        {{"-Werror", "-Wno-error", "a.cpp"}, loose + twice, "a.cpp: Done, 2 warnings.\n", 0},
        {{"-Werror=unclosed-class", "a.cpp"}, loose + twice, "a.cpp: Done, 2 warnings.\n", 0},  // none of that kind
        // -Werror=NAME looks for NAME again, as compilers do
        {{"--no-warnings", "-Werror=duplicate-name", "a.cpp"},
         twiceAsError + "a.cpp:2:1: error: Error on warnings: 1 warning taken as errors: the first is here\n",
         "a.cpp: failed\n", 1},
        {{"--plain", "a.cpp"}, "",  "a.cpp: failed\n", 1},  // the lint is not reached: 6G30 stops plain reading
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        const TProcessResult r = Run(c.args);
        if (c.args.front() == "--plain") {
            EXPECT_THAT(r.Err, StartsWith("a.cpp:1:5: error: Error on property a: 6G30 is no number")) << shown;
        } else {
            EXPECT_EQ(r.Err, c.err) << shown;
        }
        EXPECT_EQ(r.Out, c.out) << shown;
        EXPECT_EQ(r.ExitCode, c.exit) << shown;
    }
    EXPECT_FALSE(Exists("a.bin") && Read("a.bin").empty());
    // lints in plain reading too
    Write("b.cpp", "b = 1;\r\nb = 2;\r\n");
    EXPECT_EQ(Run({"--plain", "b.cpp"}).Err, "b.cpp:2:1: warning: b given twice at the top level [-Wduplicate-name]\n"
                                            "b.cpp:1:1: note: b first given here\n");
    // a constant defined again with another value: in every reading, the bytes unchanged
    Write("c.cpp", "#define SPEED 60\r\nx = SPEED;\r\n#define SPEED 80\r\n");
    const std::string again = "c.cpp:3:9: warning: constant SPEED defined again with another value (80, first 60): both "
                              "records are stored [-Wconstant-redefined]\n"
                              "c.cpp:1:9: note: SPEED first defined here\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"c.cpp"}, {"--plain", "c.cpp"}}) {
        const TProcessResult r = Run(args);
        EXPECT_EQ(r.Err, again) << args.front();
        EXPECT_EQ(r.Out, "c.cpp: Done, 1 warning.\n") << args.front();
    }
    const std::string bytes = Read("c.bin");
    const TProcessResult off = Run({"-Wno-constant-redefined", "c.cpp"});
    EXPECT_EQ(off.Err, "");
    EXPECT_EQ(Read("c.bin"), bytes);
}

TEST_F(DiagnosticsCli, AnUnknownWarningIsAUsageErrorThatListsTheNames)
{
    Write("a.cpp", kDuplicate);
    const TProcessResult r = Run({"-Wduplicate", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "vantrelc: error: unknown warning -Wduplicate; the names are: list-without-brackets, loose-number, "
                     "unquoted-text, semicolon-in-list, stray-semicolon, unclosed-class, duplicate-name, "
                     "macro-redefined, constant-redefined, expression, split-element\nTry 'vantrelc --help' for more information.\n");
    EXPECT_FALSE(Exists("a.bin"));
    for (const char* arg : {"-Werror=duplicate", "-Wno-error=Duplicate-name", "-Werror="}) {
        const TProcessResult e = Run({arg, "a.cpp"});
        EXPECT_EQ(e.ExitCode, 2) << arg;
        EXPECT_THAT(e.Err, StartsWith(std::string("vantrelc: error: unknown warning ") + arg + "; the names are: "));
    }
    EXPECT_FALSE(Exists("a.bin"));
    const TProcessResult help = Run({"--help"});
    for (const char* name : {"list-without-brackets", "loose-number", "unquoted-text", "semicolon-in-list",
                             "stray-semicolon", "unclosed-class", "duplicate-name", "macro-redefined",
                             "constant-redefined", "expression", "split-element", "-Wno-NAME", "-Werror",
                             "-Werror=NAME", "--color=WHEN"})
        EXPECT_THAT(help.Out, HasSubstr(name));
}

TEST_F(DiagnosticsCli, ColourOnlyWhereAsked)
{
    Write("a.cpp", kDuplicate + "b 1;\r\n");
    // The messages, with their tags in colour or not, and with source lines or not.
    const auto text = [](bool colour, bool lines) {
        const auto tag = [&](const char* sgr, const char* word) {
            return colour ? std::string("\x1b[") + sgr + "m" + word + "\x1b[0m" : std::string(word);
        };
        const auto line = [&](const char* source, const char* caret) {
            return lines ? std::string("  ") + source + "\n  " + caret + "^\n" : std::string();
        };
        return "a.cpp:1:5: " + tag("1;35", "warning:") + " read 6G30 as a string [-Wloose-number]\n" +
               line("a = 6G30;", "    ") +
               "a.cpp:2:1: " + tag("1;35", "warning:") + " a given twice at the top level [-Wduplicate-name]\n" +
               line("a = 1;", "") +
               "a.cpp:1:1: " + tag("1;36", "note:") + " a first given here\n" + line("a = 6G30;", "") +
               "a.cpp:3:3: " + tag("1;31", "error:") + " Error on property b: '=' expected after b\n" +
               line("b 1;", "  ");
    };
    // into a pipe: none, unless asked for
    EXPECT_EQ(Run({"a.cpp"}).Err, text(false, false));
    EXPECT_EQ(Run({"--color=auto", "a.cpp"}).Err, text(false, false));
    EXPECT_EQ(Run({"--color=always", "a.cpp"}).Err, text(true, false));
    {
        const TEnvironment noColour("NO_COLOR", "1");
        EXPECT_EQ(Run({"--color=always", "a.cpp"}).Err, text(true, false));  // the switch over the environment
        EXPECT_EQ(Run({"a.cpp"}).Err, text(false, false));
    }
    EXPECT_EQ(Run({"--color=always", "a.cpp"}).Out, "a.cpp: failed\n");  // standard output never has colour
#ifndef _WIN32
    // On a terminal: the tags in colour, with the source lines and carets.
    const auto onTerminal = [&](const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>> env) {
        TProcessOptions at;
        at.WorkDir = root_ / "work";
        at.CaptureDir = root_ / "io";
        at.StderrTerminal = true;
        at.Environment = {{"TERM", "xterm"}, {"NO_COLOR", ""}};
        at.Environment.insert(at.Environment.end(), env.begin(), env.end());
        return RunVantrelc(args, at);
    };
    const TProcessResult t = onTerminal({"a.cpp"}, {});
    EXPECT_EQ(t.ExitCode, 1);
    EXPECT_EQ(t.Err, text(true, true));
    EXPECT_EQ(t.Out, "a.cpp: failed\n");
    EXPECT_EQ(onTerminal({"a.cpp"}, {{"NO_COLOR", "1"}}).Err, text(false, true));
    EXPECT_EQ(onTerminal({"a.cpp"}, {{"TERM", "dumb"}}).Err, text(false, true));
    EXPECT_EQ(onTerminal({"--color=never", "a.cpp"}, {}).Err, text(false, true));
    // a usage error on a terminal has its tag in colour too
    EXPECT_EQ(onTerminal({"-Wbogus", "a.cpp"}, {}).Err.substr(0, 35), "vantrelc: \x1b[1;31merror:\x1b[0m unknown");
#endif
}

TEST_F(DiagnosticsCli, PreprocessedTextIntoAFile)
{
    Write("inc.h", "#define SPEED 2 * 10\r\n");
    Write("a.cpp", "#include \"inc.h\"\r\nclass A /* x */ { speed = SPEED; };\r\n");
    TProcessResult r = Run({"-E", "-o", "out.txt", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(Read("out.txt"), "class A   { speed = 2 * 10; };\r\n");
    // never onto a file the run reads
    for (const char* target : {"a.cpp", "inc.h"}) {
        r = Run({"-E", "-o", target, "a.cpp"});
        EXPECT_EQ(r.ExitCode, 2) << target;
        EXPECT_EQ(r.Err, "a.cpp: error: -o " + std::string(target) + " is a file this run reads; nothing written\n");
    }
    EXPECT_EQ(Read("a.cpp"), "#include \"inc.h\"\r\nclass A /* x */ { speed = SPEED; };\r\n");
    EXPECT_EQ(Read("inc.h"), "#define SPEED 2 * 10\r\n");
    // -o - is standard output, as without it
    r = Run({"-E", "-o", "-", "a.cpp"});
    EXPECT_EQ(r.Out, "class A   { speed = 2 * 10; };\n");
}
