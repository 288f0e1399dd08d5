// Shared entry point of every test executable: the process is set up as the program's own
// entry point sets it up before any test runs.
#include "base/ObjectTypeTables.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

namespace
{
// CTest runs tests side by side in one Wine prefix, and some count the files the code under test
// leaves in the temporary folder: VANTLE_TEST_TEMP names a folder of this test's own inside it,
// which the process and the programs it starts use as theirs.
void UseOwnTemporaryFolder()
{
    wchar_t name[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"VANTLE_TEST_TEMP", name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    wchar_t temp[MAX_PATH + 1];
    if (::GetTempPathW(MAX_PATH + 1, temp) == 0)
        return;
    const std::wstring folder = std::wstring(temp) + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::SetEnvironmentVariableW(L"TMP", folder.c_str());
    ::SetEnvironmentVariableW(L"TEMP", folder.c_str());
    // A test program started by a test shares this folder, not one inside it.
    ::SetEnvironmentVariableW(L"VANTLE_TEST_TEMP", nullptr);
}

// CTest runs a long executable as several GoogleTest shards (GTEST_TOTAL_SHARDS,
// GTEST_SHARD_INDEX). Once this process has chosen its cases, the programs its tests start (often
// this executable with a filter naming one case) must not inherit the shard and run nothing.
class CUnshardedChildren : public ::testing::Environment
{
public:
    void SetUp() override
    {
        _wputenv(L"GTEST_TOTAL_SHARDS=");
        _wputenv(L"GTEST_SHARD_INDEX=");
    }
};
} // namespace

int main(int argc, char** argv)
{
    UseOwnTemporaryFolder();
    NSQuorral::RegisterApplicationObjectTypeTable(NSQuorral::GetApplicationObjectTypeTable());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CUnshardedChildren);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = RUN_ALL_TESTS();
    if (SUCCEEDED(com))
        CoUninitialize();
    return result;
}
