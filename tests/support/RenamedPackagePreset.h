#pragma once
// A Lumen preset whose second reference names its sample by a database path in the package
// "TEST BANK", as a reference saved before the package "Test Bank" was renamed holds: the check of
// a finished package takes that name for the package's own, so the path must lead to one of its
// entries. A sample the package does not hold (Gone.aif) is a broken reference of the finished
// package. Written as Patches/Preset.lmn of a source folder.
#include "tests/support/HostDocumentBytes.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace NSTestSupport
{
inline TBytes RenamedPackagePreset(const std::string& sample)
{
    namespace H = NSHostDocumentBytes;
    H::TReferenceFields renamed;
    renamed.fDatabasePath = H::DatabasePath("TEST BANK", {"TEST BANK", "Samples", sample});
    renamed.fVantleName = "Old Bank";
    renamed.fTrueName = "renamed";
    return H::FORM("PTCH", {H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", "Kick.aif"}),
                                            H::Chunk("REFE", H::ReferenceBodyOf(renamed))}),
                            H::Chunk("LMNP", H::Text("preset"))});
}

inline void AddRenamedPackagePreset(const std::filesystem::path& sourceFolder, const std::string& sample)
{
    const TBytes preset = RenamedPackagePreset(sample);
    std::filesystem::create_directories(sourceFolder / "Patches");
    std::ofstream(sourceFolder / "Patches" / "Preset.lmn", std::ios::binary)
        .write(reinterpret_cast<const char*>(preset.data()), std::streamsize(preset.size()));
}
} // namespace NSTestSupport
