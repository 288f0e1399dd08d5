#pragma once
// The failures of a pack that the pack driver turns into alerts: each carries one of these
// object types in the last frame of its body.
#include "base/FixedName.h"
#include "base/UTF16String.h"

#include <exception>
#include <optional>
#include <vector>

namespace NSVantlePacking
{
NSQuorral::TFixedName GetVantleNameObjectType();      // "vantlename": the package has no NAME
NSQuorral::TFixedName GetVantleSplashObjectType();    // "vantlesplash": SPLASH.JPG missing or unusable
NSQuorral::TFixedName GetVantleFileEntryObjectType(); // "vantlefileentry": a source file or entry failed
// The key of the integer property that holds a failed entry's packed type (0: no packer takes it).
NSQuorral::TFixedName GetVantleFileEntryTypeKey(); // "vantlefileentrytype"
// "vantlereadback": the package just written could not be read back for its check; the failure
// names the package by its path.
NSQuorral::TFixedName GetVantleReadBackObjectType();
// "vantletree": the source's files lie in more folders than a package holds for them; the failure
// carries the folders, the files and the folders allowed as integer properties of these keys.
NSQuorral::TFixedName GetVantleTreeObjectType();
NSQuorral::TFixedName GetTreeFoldersKey(); // "tree_folders"
NSQuorral::TFixedName GetTreeFilesKey();   // "tree_files"
NSQuorral::TFixedName GetTreeBoundKey();   // "tree_bound"

// Raises the caught exception again, keeping its class, as the failure of one entry: its display
// path (or its path inside the package), its relative path when it has one (empty: none) and its
// packed type. A failure of the package file passes unchanged. Called while the failure is handled.
[[noreturn]] void ThrowFileEntryFailure(const std::exception& caught,
                                        const NSTextPackage::TUTF16String& displayPath,
                                        const NSTextPackage::TUTF16String& relativePath, u32 packedType);

// The failure of an entry whose source file is no longer on disk, whatever failed as it was read:
// XNotFound with the entry's tags, marked as gone.
[[noreturn]] void ThrowFileEntryGone(const NSTextPackage::TUTF16String& displayPath,
                                     const NSTextPackage::TUTF16String& relativePath, u32 packedType);
// Whether the failure is that of an entry whose source file is gone.
bool IsFileGoneFailure(const std::exception& failure);

// Raises the caught exception again, keeping its class, as a failure to read back the package at
// the path given. Called while the failure is handled.
[[noreturn]] void ThrowReadBackFailure(const std::exception& caught,
                                       const NSTextPackage::TUTF16String& packagePath);

// "vantleplacement": the checked package could not take its name in the output folder.
NSQuorral::TFixedName GetVantlePlacementObjectType();
// Raises the caught exception again, keeping its class, as a failure of the package to take its
// name. Called while the failure is handled.
[[noreturn]] void ThrowPlacementFailure(const std::exception& caught);

// For the failure of an information file larger than information files may be: the file's path
// and the bound in bytes, written with digit grouping, as its alert names them.
std::optional<std::vector<NSTextPackage::TUTF16String>>
InformationFileTooLarge(const std::exception& failure);
} // namespace NSVantlePacking
