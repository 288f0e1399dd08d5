// Under Wine a section of a program or library file is mapped from the file only when its data
// starts on a page; any other section is read whole into memory while the image loads, debug
// information included, which took 0.05 s from every start of the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr DWORD kPageBytes = 4096;

std::filesystem::path BesideThisProgram(const wchar_t* fileName)
{
    wchar_t self[MAX_PATH * 2] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    return std::filesystem::path(self).parent_path() / fileName;
}

TEST(ProgramImages, EverySectionOfTheProgramAndItsLibrariesStartsOnAPageOfItsFile)
{
    for (const wchar_t* name : {L"VantlePacker.exe", L"Corliss.dll", L"Glisk.dll", L"KIV.dll", L"Oriel.dll",
                                L"Sprocket.dll", L"Tinct.dll", L"Trellis.dll", L"Undine.dll"})
    {
        std::ifstream file(BesideThisProgram(name), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        ASSERT_GE(bytes.size(), sizeof(IMAGE_DOS_HEADER)) << name;
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
        ASSERT_LE(std::size_t(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64), bytes.size()) << name;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
        const auto* section = IMAGE_FIRST_SECTION(nt);
        ASSERT_LE(reinterpret_cast<const char*>(section + nt->FileHeader.NumberOfSections), bytes.data() + bytes.size())
            << name;
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        {
            if (section->SizeOfRawData != 0)
            {
                EXPECT_EQ(section->PointerToRawData % kPageBytes, 0u)
                    << name << " " << std::string(reinterpret_cast<const char*>(section->Name), 8).c_str();
            }
        }
    }
}
} // namespace
