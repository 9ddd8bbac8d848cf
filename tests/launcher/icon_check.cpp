// Checks the application icon of a built program: the icon group 101 with a 16x16 image
// at 32 bits per pixel and a 32x32 image at 24 bits per pixel, each backed by an icon
// resource whose bitmap header agrees.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
struct GroupHeader {
    std::uint16_t reserved, type, count;
};
struct GroupEntry {
    std::uint8_t width, height, colours, reserved;
    std::uint16_t planes, bitCount;
    std::uint32_t bytes;
    std::uint16_t id;
};
#pragma pack(pop)

struct Expected {
    int size, bits;
};

// Counts and prints the faults found.
struct Report {
    int failures = 0;
    void Fail(const std::string& what)
    {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
};

// The bytes of one resource, empty when it is missing.
std::vector<unsigned char> ResourceBytes(HMODULE module, LPCSTR type, LPCSTR name)
{
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    auto first = static_cast<const unsigned char*>(data);
    return {first, first + SizeofResource(module, found)};
}

void CheckImage(Report& report, HMODULE module, const GroupEntry& entry,
                const Expected& expected)
{
    std::string name = "image " + std::to_string(expected.size) + "x" +
                       std::to_string(expected.size);
    if (entry.height != expected.size)
        report.Fail(name + ": group entry is " + std::to_string(entry.height) + " high");
    if (entry.bitCount != expected.bits)
        report.Fail(name + ": group entry has " + std::to_string(entry.bitCount) + " bits");

    auto image = ResourceBytes(module, MAKEINTRESOURCEA(3) /* RT_ICON */,
                               MAKEINTRESOURCEA(entry.id));
    BITMAPINFOHEADER header{};
    if (image.size() < sizeof header) {
        report.Fail(name + ": icon resource " + std::to_string(entry.id) + " missing");
        return;
    }
    std::memcpy(&header, image.data(), sizeof header);
    // An icon bitmap stores the colour rows and the mask rows, hence twice the height.
    if (header.biWidth != expected.size || header.biHeight != 2 * expected.size ||
        header.biBitCount != expected.bits)
        report.Fail(name + ": bitmap header is " + std::to_string(header.biWidth) + "x" +
             std::to_string(header.biHeight / 2) + " at " + std::to_string(header.biBitCount));
    if (image.size() != entry.bytes)
        report.Fail(name + ": group entry size differs from the image's");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: icon_check PROGRAM.exe\n");
        return 2;
    }
    HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::printf("FAIL: cannot load %s as data\n", argv[1]);
        return 1;
    }
    auto group = ResourceBytes(module, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */,
                               MAKEINTRESOURCEA(101));
    Report report;
    GroupHeader header{};
    if (group.size() >= sizeof header)
        std::memcpy(&header, group.data(), sizeof header);
    if (group.size() < sizeof header)
        report.Fail("no icon group with the identifier 101");
    else if (header.type != 1 || header.count != 2 ||
             group.size() != sizeof header + header.count * sizeof(GroupEntry))
        report.Fail("icon group 101 does not hold exactly two icon images");
    else {
        // The images may come in either order; each is told apart by its width.
        const Expected expected[] = {{16, 32}, {32, 24}};
        for (const Expected& want : expected) {
            int matches = 0;
            for (int i = 0; i < header.count; ++i) {
                GroupEntry entry{};
                std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry,
                            sizeof entry);
                if (entry.width == want.size) {
                    ++matches;
                    CheckImage(report, module, entry, want);
                }
            }
            if (matches != 1)
                report.Fail(std::to_string(matches) + " images " + std::to_string(want.size) +
                            " pixels wide");
        }
    }
    FreeLibrary(module);
    if (report.failures == 0)
        std::printf("icon group 101: 16x16 at 32 bits, 32x32 at 24 bits\n");
    return report.failures == 0 ? 0 : 1;
}
