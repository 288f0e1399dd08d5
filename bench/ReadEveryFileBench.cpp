// The least any packer of a folder does: lists the folder and its subfolders and opens, reads whole
// and closes every file in them once, through the plain Win32 calls. Run under the same Wine setup
// as a pack, it is the floor a pack is measured against: under Wine every open and close, and the
// first read of each handle, is a request to the one server thread, and the process holds one lock
// of its own across the requests of a first read and of a close. The files can be spread over
// threads, each taking the next file in the listing's order, to find how many threads that floor
// is lowest with.
//
// Usage: read_every_file_bench FOLDER [THREADS] (a Windows path; THREADS 1 to 64, default 1)
// Prints "files N", "bytes B", "threads T" and "seconds S" (listing, opening, reading and closing).
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Every file below folder (which ends in a backslash): its own files, then each subfolder's.
bool ListFiles(const std::wstring& folder, std::vector<std::wstring>& files)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    std::vector<std::wstring> subfolders;
    do
    {
        const std::wstring name(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            files.push_back(folder + name);
        else if (name != L"." && name != L"..")
            subfolders.push_back(folder + name + L"\\");
    } while (FindNextFileW(find, &found));
    FindClose(find);
    for (const std::wstring& subfolder : subfolders)
        if (!ListFiles(subfolder, files))
            return false;
    return true;
}

// Opens, reads whole and closes the files from next on, one at a time; answers the bytes read, or
// -1 after printing why a file could not be read.
long long ReadFiles(const std::vector<std::wstring>& files, std::atomic<std::size_t>& next)
{
    // In one piece for a small file, in pieces of 1 MiB for a larger one.
    constexpr DWORD kPiece = 1024 * 1024;
    std::vector<char> buffer(kPiece);
    long long bytes = 0;
    for (std::size_t index; (index = next++) < files.size();)
    {
        const HANDLE file = CreateFileW(files[index].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        LARGE_INTEGER size{};
        if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size))
        {
            std::fprintf(stderr, "cannot open or size a file (error %lu)\n", GetLastError());
            return -1;
        }
        for (long long left = size.QuadPart; left > 0;)
        {
            const DWORD want = DWORD(left < kPiece ? left : kPiece);
            DWORD read = 0;
            if (!ReadFile(file, buffer.data(), want, &read, nullptr) || read != want)
            {
                std::fprintf(stderr, "cannot read a file whole (error %lu)\n", GetLastError());
                CloseHandle(file);
                return -1;
            }
            left -= read;
            bytes += read;
        }
        CloseHandle(file);
    }
    return bytes;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int threadCount = argc == 3 ? _wtoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || threadCount < 1 || threadCount > 64)
    {
        std::fprintf(stderr, "usage: read_every_file_bench FOLDER [THREADS]\n");
        return 2;
    }
    std::wstring folder(argv[1]);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::wstring> files;
    if (!ListFiles(folder, files))
    {
        std::fprintf(stderr, "cannot list the folder (error %lu)\n", GetLastError());
        return 1;
    }

    std::atomic<std::size_t> next{0};
    std::vector<long long> bytes(std::size_t(threadCount), 0);
    {
        std::vector<std::jthread> threads;
        for (int thread = 1; thread < threadCount; ++thread)
            threads.emplace_back([&, thread] { bytes[std::size_t(thread)] = ReadFiles(files, next); });
        bytes[0] = ReadFiles(files, next);
    }
    unsigned long long total = 0;
    for (const long long read : bytes)
    {
        if (read < 0)
            return 1;
        total += (unsigned long long)read;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("files %zu\nbytes %llu\nthreads %d\nseconds %.3f\n", files.size(), total, threadCount, seconds);
    return 0;
}
