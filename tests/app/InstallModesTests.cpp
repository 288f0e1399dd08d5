// The install modes and the first start of the program, each run as its own process: the exit
// codes a setup sees, the registry they leave, and the one relaunch that does a pending duty.
#include "tests/app/RunningProgram.h"

#include <gtest/gtest.h>

#include <optional>

namespace NSAppTests
{
namespace
{
const wchar_t kCompanyKey[] = L"Software\\Quillmont Software";
const wchar_t kProgramKey[] = L"Software\\Quillmont Software\\Vantle Packer";

bool KeyExists(const wchar_t* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::optional<std::wstring> StoredApplicationPath()
{
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kProgramKey, L"Application Path", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

DWORD RunToEnd(const std::wstring& arguments)
{
    CRunningProgram program(arguments);
    return program.WaitForExit().value_or(0xDEAD);
}

// How many processes the program started before its main window showed (the relaunched copy
// may have ended long before).
DWORD ProcessesStartedUntilTheWindowShows(const CRunningProgram& program)
{
    if (!program.WaitForWindow(L"Vantle Packer"))
        return DWORD(-1);
    return program.ProcessesStarted() - 1;
}
} // namespace

TEST(InstallModes, InstallAndUninstallRegisterAndRemoveTheApplicationPathWithTheirExitCodes)
{
    EXPECT_EQ(RunToEnd(L"/uninstall"), 0u);
    EXPECT_FALSE(KeyExists(kProgramKey));

    EXPECT_EQ(RunToEnd(L"/install /RegisterApplicationPath"), 0u);
    const std::optional<std::wstring> stored = StoredApplicationPath();
    ASSERT_TRUE(stored);
    EXPECT_EQ(_wcsicmp(stored->c_str(), BuildProgram(L"VantlePacker.exe").c_str()), 0) << *stored;

    EXPECT_EQ(RunToEnd(L"/uninstall"), 0u);
    EXPECT_FALSE(KeyExists(kProgramKey));
    EXPECT_TRUE(KeyExists(kCompanyKey)) << "uninstalling keeps the company's key";
    EXPECT_EQ(RunToEnd(L"/uninstall"), 0u) << "nothing left to undo is no failure";
}

TEST(InstallModes, AFirstStartRelaunchesOnceForThePendingDutyAndALaterStartDoesNot)
{
    ASSERT_EQ(RunToEnd(L"/uninstall"), 0u);
    {
        CRunningProgram first;
        EXPECT_EQ(ProcessesStartedUntilTheWindowShows(first), 1u);
        EXPECT_TRUE(StoredApplicationPath());
    }
    CRunningProgram later;
    EXPECT_EQ(ProcessesStartedUntilTheWindowShows(later), 0u);
}
} // namespace NSAppTests
