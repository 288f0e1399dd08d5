#pragma once
// A file named by its folder and its name, or by its "file://" URL; the file need not exist yet.
// The program keeps its outputs this way and opens or creates them from it.
#include "filelib/FileLibWrappers.h"

#include <string>

namespace NSFileLibSupport
{
class CRobustFileSpec
{
public:
    // Keeps a clone of folder, which must not be null.
    CRobustFileSpec(NSFileLib::IDirSpec* folder, const TUTF16String& name);
    // Keeps the 8-bit URL as given; each accessor reads it anew, so the folder need exist only
    // when the file is asked for.
    explicit CRobustFileSpec(const std::string& url);

    // False also for a URL whose folder is not there, and for a name the library makes no path
    // of (a trailing space or dot, "..", a stream, a device, a path too long).
    bool Exists() const;
    // A missing file is XNotFound.
    TFileSpecPtr GetFileSpec() const;
    TDirSpecPtr GetDirSpec() const;
    // A URL whose folder is not there is XNotFound "File not found.".
    TUTF16String GetFileName() const;

private:
    struct TLocation
    {
        TDirSpecPtr fDir;
        TUTF16String fName;
        u32 fStatus; // the library's answer to the URL
    };
    // The held folder and name, or those the URL names.
    TLocation Locate() const;
    TLocation LocateOrThrow() const;

    std::string fURL; // empty when the folder is held
    TDirSpecPtr fDir;
    TUTF16String fName;
};
} // namespace NSFileLibSupport
