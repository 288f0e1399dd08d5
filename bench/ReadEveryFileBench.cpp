// The least any packer of a folder does: lists the folder and opens, reads whole and closes every
// file in it once, one after the other, through the plain Win32 calls. Run under the same Wine
// setup as a pack, it is the floor a pack of many small files is measured against: under Wine
// every open and close, and the first read of each handle, is a request to the one server thread.
//
// Usage: read_every_file_bench FOLDER (a Windows path; its subfolders are not entered)
// Prints "files N", "bytes B" and "seconds T" (listing, opening, reading and closing).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: read_every_file_bench FOLDER\n");
        return 2;
    }
    std::wstring folder(argv[1]);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
    {
        std::fprintf(stderr, "cannot list the folder (error %lu)\n", GetLastError());
        return 1;
    }
    do
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.emplace_back(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);

    // Read whole: in one piece for a small file, in pieces of 1 MiB for a larger one.
    constexpr DWORD kPiece = 1024 * 1024;
    unsigned long long bytes = 0;
    std::vector<char> buffer(kPiece);
    for (const std::wstring& name : names)
    {
        const HANDLE file = CreateFileW((folder + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        LARGE_INTEGER size{};
        if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size))
        {
            std::fprintf(stderr, "cannot open or size a file (error %lu)\n", GetLastError());
            return 1;
        }
        for (long long left = size.QuadPart; left > 0;)
        {
            const DWORD want = DWORD(left < kPiece ? left : kPiece);
            DWORD read = 0;
            if (!ReadFile(file, buffer.data(), want, &read, nullptr) || read != want)
            {
                std::fprintf(stderr, "cannot read a file whole (error %lu)\n", GetLastError());
                return 1;
            }
            left -= read;
            bytes += read;
        }
        CloseHandle(file);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("files %zu\nbytes %llu\nseconds %.3f\n", names.size(), bytes, seconds);
    return 0;
}
