#include "filelib/WineMounts.h"

#include "base/WinHandles.h"

#include <windows.h>

#include <charconv>
#include <string>
#include <vector>

namespace
{
// kernel32's own mapping of a Windows path to the Linux one, which Windows lacks; the answer is
// the caller's to free from the process heap.
using TLinuxFileName = char*(CDECL*)(LPCWSTR);

TLinuxFileName LinuxFileNameCall()
{
    static const TLinuxFileName call = reinterpret_cast<TLinuxFileName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return call;
}

// The mount table of this process, through Wine's name for Linux paths, which needs no drive.
std::optional<std::string> ReadMountTable()
{
    const CWinFileHandle file(Win32Calls().CreateFileW(L"\\\\?\\unix\\proc\\self\\mountinfo", GENERIC_READ,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                       nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen())
        return std::nullopt;
    // The kernel makes the text as it is read, and gives no size beforehand.
    std::string table;
    std::vector<char> piece(64 * 1024);
    for (;;)
    {
        DWORD read = 0;
        if (!Win32Calls().ReadFile(file.Get(), piece.data(), DWORD(piece.size()), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            return table;
        table.append(piece.data(), read);
    }
}

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// A path of the table, whose space, tab, newline and backslash the kernel writes as octal
// escapes ("\040").
std::string Unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
            IsOctalDigit(field[i + 3]))
        {
            text += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        }
        else
        {
            text += field[i];
        }
    }
    return text;
}

bool Holds(std::string_view mountPoint, std::string_view linuxPath)
{
    if (mountPoint == "/")
        return linuxPath.starts_with('/');
    return linuxPath.starts_with(mountPoint) &&
           (linuxPath.size() == mountPoint.size() || linuxPath[mountPoint.size()] == '/');
}

// "major:minor" as one number; none when the field is not one.
std::optional<u64> ParsedDevice(std::string_view field)
{
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    u32 major = 0;
    u32 minor = 0;
    const char* const end = field.data() + field.size();
    const auto [majorEnd, majorError] = std::from_chars(field.data(), field.data() + colon, major);
    const auto [minorEnd, minorError] = std::from_chars(field.data() + colon + 1, end, minor);
    if (majorError != std::errc() || minorError != std::errc() || majorEnd != field.data() + colon || minorEnd != end)
        return std::nullopt;
    return (u64(major) << 32) | minor;
}
} // namespace

namespace NSWineMounts
{
bool RunsUnderWine()
{
    return LinuxFileNameCall() != nullptr;
}

std::optional<u64> DeviceHolding(std::string_view mountTable, std::string_view linuxPath)
{
    // Each line: mount id, parent id, major:minor, root within the file system, mount point, ...
    std::optional<u64> device;
    std::size_t longest = 0;
    while (!mountTable.empty())
    {
        const std::size_t lineEnd = mountTable.find('\n');
        std::string_view line = mountTable.substr(0, lineEnd);
        mountTable.remove_prefix(lineEnd == std::string_view::npos ? mountTable.size() : lineEnd + 1);
        std::string_view fields[5];
        std::size_t count = 0;
        for (; count < 5 && !line.empty(); ++count)
        {
            const std::size_t space = line.find(' ');
            fields[count] = line.substr(0, space);
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
        }
        if (count < 5)
            continue;
        const std::string mountPoint = Unescaped(fields[4]);
        const std::optional<u64> lineDevice = ParsedDevice(fields[2]);
        if (lineDevice && Holds(mountPoint, linuxPath) && mountPoint.size() >= longest)
        {
            longest = mountPoint.size();
            device = lineDevice;
        }
    }
    return device;
}

std::optional<u64> ReadDeviceOf(const NSTextPackage::TUTF16String& finalPath)
{
    if (!RunsUnderWine())
        return std::nullopt;
    char* const mapped = LinuxFileNameCall()(NSTextPackage::AsWide(finalPath));
    if (mapped == nullptr)
        return std::nullopt;
    const std::string linuxPath = mapped;
    ::HeapFree(::GetProcessHeap(), 0, mapped);
    const std::optional<std::string> table = ReadMountTable();
    if (!table)
        return std::nullopt;
    return DeviceHolding(*table, linuxPath);
}
} // namespace NSWineMounts
