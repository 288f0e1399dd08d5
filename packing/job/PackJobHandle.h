#pragma once
// How the phases hold the job of a pack: the pack's driver owns it, and a phase that reports its
// progress hands it on.
#include <memory>

class CPackJob;
using TPackJobHandle = std::unique_ptr<CPackJob>;
