#pragma once
// Files told apart by their identity (volume, file index and size), which a file keeps for as long
// as it keeps its content, across a move within its volume too.
#include "base/Types.h"

#include <windows.h>

#include <optional>
#include <string>

struct TFileIdentity
{
    DWORD fVolume = 0;
    u64 fIndex = 0; // 0: the file could not be opened to read it
    u64 fSize = 0;

    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file at the path now; nullopt when it is gone or cannot be opened. Opened for
// its attributes alone, which a pack's share modes never refuse.
std::optional<TFileIdentity> IdentityOf(const std::wstring& path);
