/*
 * Keeps one registry value equal to the path of the running program. NeedsInstall and IsInstalled
 * compare the stored text with the present path, Install writes it and Uninstall removes the key
 * that holds it. All of them build the key's path with MakeRegistryKeyPath, so they work on the
 * same place.
 */
#include "app/ApplicationPathDuty.h"

#include "app/ApplicationFile.h"
#include "base/CodeModule.h"
#include "base/Quorral.h"
#include "base/TextCompare.h"
#include "base/TextConversions.h"
#include "filelib/WindowsErrorExceptions.h"

using NSFileLibSupport::ThrowExceptionForWindowsError;
using NSTextPackage::AsWide;
using NSTextPackage::TUTF16String;

namespace NSVantleApp
{
namespace
{
const wchar_t kValueName[] = L"Application Path";
} // namespace

TRegistryPath MakeRegistryKeyPath()
{
    return {NSTextPackage::ASCIIToUTF16("Software", 0), NSTextPackage::ASCIIToUTF16("Quillmont Software", 0),
            NSFerrant::GetCodeModuleName()};
}

TUTF16String ReadApplicationPathValue(const CRegistryKey& key)
{
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks for type and size only; the text is read by a second one.
    ThrowExceptionForWindowsError(RegQueryValueExW(key.Get(), kValueName, nullptr, &type, nullptr, &size));
    if (type != REG_SZ)
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
    if (size == 0)
        return {};
    // One unit more than the bytes hold: a value stored without its terminator still ends.
    TUTF16String buffer(size / 2 + 1, 0);
    // The size reported, not the buffer's, so the buffer's last unit stays zero. Example: C:\a
    // stored with its terminator takes 10 bytes; the buffer has 6 units and 5 are filled.
    DWORD bufferSize = size;
    ThrowExceptionForWindowsError(RegQueryValueExW(key.Get(), kValueName, nullptr, nullptr,
                                                   reinterpret_cast<BYTE*>(buffer.data()), &bufferSize));
    // Built from the zero-terminated text, so a stored terminator does not count in the length and
    // upset the comparison.
    return TUTF16String(buffer.c_str());
}

// A missing key or value is a plain false. A value of the wrong type still throws, from
// ReadApplicationPathValue.
bool IsApplicationPathValueEqual(const TRegistryPath& names, const TUTF16String& expected)
{
    if (!DoesRegistryPathExist(HKEY_LOCAL_MACHINE, names))
        return false;
    const CRegistryKey key = OpenRegistryPath(HKEY_LOCAL_MACHINE, names, false);
    if (RegQueryValueExW(key.Get(), kValueName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    return NSTextPackage::EqualIgnoringCase(ReadApplicationPathValue(key), expected);
}

std::string CWinRegisterApplicationPath::GetName() const
{
    return "RegisterApplicationPath";
}

std::string CWinRegisterApplicationPath::GetDescription() const
{
    return {};
}

bool CWinRegisterApplicationPath::NeedsInstall() const
{
    return !IsInstalled();
}

bool CWinRegisterApplicationPath::PrepareInstall()
{
    return false;
}

void CWinRegisterApplicationPath::Install(const std::string& /*rest*/)
{
    // Fetched before the key is opened for writing, so a failure here leaves the registry as it
    // was.
    const TUTF16String path = GetApplicationPath();
    const CRegistryKey key = OpenRegistryPath(HKEY_LOCAL_MACHINE, MakeRegistryKeyPath(), true);
    // The size is in bytes and includes the terminator, as REG_SZ asks: a path of 4 units is
    // written as 10 bytes.
    ThrowExceptionForWindowsError(RegSetValueExW(key.Get(), kValueName, 0, REG_SZ,
                                                 reinterpret_cast<const BYTE*>(path.c_str()),
                                                 DWORD((path.size() + 1) * sizeof(u16))));
}

bool CWinRegisterApplicationPath::IsInstalled() const
{
    return IsApplicationPathValueEqual(MakeRegistryKeyPath(), GetApplicationPath());
}

void CWinRegisterApplicationPath::Uninstall()
{
    // The last name is split off because a key is deleted by name from its parent, so the parent
    // is what gets opened.
    TRegistryPath names = MakeRegistryKeyPath();
    const TUTF16String programKey = names.back();
    names.pop_back();
    DeleteRegistrySubkey(OpenRegistryPathForWriting(names), programKey);
}
} // namespace NSVantleApp
