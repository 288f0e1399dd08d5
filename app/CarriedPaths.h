#pragma once
// The folders of a request as VantlePackRequest names them and as the request carries them to the
// program: full Windows paths, in the program's ANSI code page, by the names the system gives.
#include <string>

namespace NSVantleApp
{
// The path as the system makes it full.
std::wstring FullPath(const std::wstring& path);

// The folder's path ending in "\", as the pack's files are named in it.
std::wstring FolderPrefix(const std::wstring& folder);

// A folder's full path. Asked as a folder path, ending in "\": a folder named as a device (Aux)
// is the device as the last name of a path ("\\.\Aux"). Given without the "\" but for a root.
std::wstring FolderFullPath(const std::wstring& folder);

// The folder's path as the request carries it: in the receiver's ANSI code page, and shorter than
// MAX_PATH, which the receiver's paths are, in its short form where it is not so. Empty, with the
// reason printed, for a folder that no Windows path reaches or that cannot be handed over.
std::string CarriedFolderPath(const std::wstring& folder);
} // namespace NSVantleApp
