#pragma once
// Sample files that the verifying phase read and left open, by item, for the packing phase to
// read again without opening them a second time: under Wine each open and its first read are
// round trips to the one server thread that every thread of the pack waits on.
#include "base/Media.h"

#include <map>
#include <memory>

namespace NSVirtualFS
{
class CABCVirtualFileItem;
}

namespace NSVantlePacking
{
using TSourceFilesKeptOpen = std::map<const NSVirtualFS::CABCVirtualFileItem*, std::shared_ptr<NSFerrant::CMedia>>;
} // namespace NSVantlePacking
