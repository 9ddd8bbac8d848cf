/* Stand-in for the game's executable: writes its arguments, its working folder and its
   own folder to launch-record.txt beside itself, and prints nothing. When
   TARNWELL_TEST_WATCH names a file (the launcher's redirected output), it copies what that
   file holds at its start to launch-seen.txt. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv)
{
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, self, sizeof self);
    if (length == 0 || length >= sizeof self)
        return 2;
    char* slash = strrchr(self, '\\');
    if (!slash)
        return 2;
    *slash = '\0';

    char cwd[MAX_PATH];
    length = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (length == 0 || length >= sizeof cwd)
        return 2;

    char watch[MAX_PATH];
    length = GetEnvironmentVariableA("TARNWELL_TEST_WATCH", watch, sizeof watch);
    if (length > 0 && length < sizeof watch) {
        char seen[MAX_PATH + 32];
        snprintf(seen, sizeof seen, "%s\\launch-seen.txt", self);
        if (!CopyFileA(watch, seen, FALSE))
            return 2;
    }

    char record[MAX_PATH + 32];
    snprintf(record, sizeof record, "%s\\launch-record.txt", self);
    FILE* out = fopen(record, "wb");
    if (!out)
        return 2;
    fprintf(out, "cwd=%s\ndir=%s\nargc=%d\n", cwd, self, argc - 1);
    for (int i = 1; i < argc; ++i)
        fprintf(out, "arg=%s\n", argv[i]);
    return fclose(out) == 0 ? 0 : 2;
}
