#pragma once
// The route of each sample through the pack, decided in one place: what the check of the sources
// (phase 3) keeps of it, where the packing phase (phase 4) codes it, and how its packed form is
// checked (phases 4 and 8). Every route is chosen by size against one table of thresholds, each
// with the measurement that set it. Phase 3 decides what it keeps as it reads each size; right
// after it, one plan holds a record per entry (TEntryRoute) of how it is read and packed, and
// phase 4 adds how it is checked once its packed size is known. Phases 4 and 8 and the work-ahead
// classes carry the plan out and compare no size of their own. The threads that carry the routes:
// packing/THREADS.md.
#include "base/Types.h"

#include <optional>

namespace NSVantlePacking
{
// Sizes in bytes. Under Wine each open, first read and close of a file, and each hand-off to
// another thread, is a round trip to the one server thread: for a small sample the trip costs
// more than the work, which decides the time of a folder of thousands of short sounds.
struct TSampleRouteLimits
{
    // A sample of at most this size is read whole by its check and its bytes kept, so that its
    // packing never opens it again. A larger one is opened again by a worker of the packing phase,
    // which reads it from the system's cache for less than keeping it costs (memory touched for the
    // first time and the copies: with FluidR3's samples of up to 256 KiB kept, its check phase took
    // 0.33 s instead of 0.21 s and the pack 0.04 s more).
    u64 fLargestKept;
    // The bytes kept at most: 20,000 one-shots of 200 frames hold 9 MB; a bank of longer samples
    // fills the budget, and the rest are opened again in their turn.
    u64 fMostBytesKept;
    // A kept sample of at most this size is kept packed: its coding costs the check's worker, which
    // mostly waits on the Wine server, less than a round trip, and takes phase 4 for 20,000
    // one-shots from 0.19 s to 0.13 s. Coding larger ones there lengthened phase 3 on its one
    // worker (FluidR3's samples of 8 to 32 KiB: 0.02 s) and saved phase 4 nothing, as it codes
    // them beside its workers.
    u64 fLargestPackedByCheck;
    // A sample of fewer bytes is coded in its turn by the packing thread, and its packed form of
    // fewer bytes is not checked behind the writer: the hand-off and waiting for the answer cost
    // more than the work (batching such samples to the workers was measured slower, their system
    // calls queue at the Wine server all the same).
    u64 fSmallestForWorkers;
    // A packed sample is about as large as its source, so these bound the memory of the samples
    // coded ahead; a larger source is coded in its turn, straight into the package file.
    u64 fLargestCodedAhead;
    u64 fMostBytesCodedAhead;
    // A packed form of fewer bytes is checked in its turn by the packing thread in phase 8, with
    // the entries around it: a hand-off costs more than its decode (20,000 one-shots: 0.9 s
    // instead of 0.25 s). A larger one below fSmallestForWorkers is decoded by a worker among a
    // few others in one hand-off (FluidR3's phase 8 0.14 s to 0.08-0.10 s).
    u64 fSmallestCheckOnWorker;
    // The bytes of one sum of a packed form checked behind the writer; also how far that check
    // stays behind it. An entry is checked while it is written once a piece of it is there (a
    // 1 GiB sample: phase 8 from 5.2-6.3 s to 0.24-0.25 s).
    u64 fCheckPiece;
    // Phase 8 reads the entries it checks in turn a run at a time, so that a folder of thousands
    // of one-shots is read back in a few hundred reads instead of one for each entry; a larger
    // entry is read as it is checked.
    u64 fEntryRun;
    u64 fLargestEntryInRun;
};

inline constexpr TSampleRouteLimits kSampleRouteLimits{
    .fLargestKept = 32 * 1024,
    .fMostBytesKept = 64 * 1024 * 1024,
    .fLargestPackedByCheck = 4 * 1024,
    .fSmallestForWorkers = 32 * 1024,
    .fLargestCodedAhead = 16 * 1024 * 1024,
    .fMostBytesCodedAhead = 64 * 1024 * 1024,
    .fSmallestCheckOnWorker = 4 * 1024,
    .fCheckPiece = 1024 * 1024,
    .fEntryRun = 256 * 1024,
    .fLargestEntryInRun = 256 * 1024 / 4,
};

// What the check of a sample file (phase 3) keeps of it for its packing, while the budget lasts.
enum class EKeptByCheck
{
    kNothing, // opened again to be packed
    kAsRead,  // its bytes as the check read them
    kPacked,  // the packed form of those bytes
};

// Where phase 4 codes a sample.
enum class ECoding
{
    kKept,                // nothing to code: the packed form its check kept is copied
    kInTurn,              // by the packing thread, in its turn, into memory of its own
    kOnWorker,            // ahead of its turn, on a worker, into memory of its own
    kStraightIntoPackage, // in its turn, into the package file: too large to hold ahead, or no
                          // sample to code
    kByOpenedSize         // its size was not read by a check (not a file of the disk, or not
                          // checked ahead): the packing thread opens it where its coding is
                          // planned, and codes it where CodingOnceOpened says for the size it finds
};

// How a packed sample is checked.
enum class ECheck
{
    kInTurn,          // by the packing thread in phase 8, read with the entries around it
    kOnWorkerInBatch, // decoded in phase 8 by a worker, a few to a task
    kBehindWriter,    // decoded in phase 4 by a worker as its bytes are written; phase 8 reads it
                      // back, compares a sum per piece and decodes it again only if they differ
};

// The facts a sample's route depends on.
struct TSampleFacts
{
    u64 fSize = 0;
    // The size of its packed form, as written to the package.
    u64 fPackedSize = 0;
    // Its file type has a sample verifier (checked ahead in phase 3) and a sample packer (coded
    // to the packed form, possibly ahead, in phase 4).
    bool fHasSampleVerifier = false;
    bool fHasSamplePacker = false;
    // A file of the disk, whose size phase 3's check read: the worker that codes it opens it.
    bool fSizeKnownFromCheck = false;
};

// The plan's record of one entry.
struct TEntryRoute
{
    // What its check kept of it.
    EKeptByCheck fKept = EKeptByCheck::kNothing;
    ECoding fCoding = ECoding::kStraightIntoPackage;
    // The worker that codes it opens it; otherwise the packing thread opens it to plan its coding.
    bool fOpenedByWorker = false;
    // The size its route was planned by: of the bytes kept, or as its check read it; 0 when not known.
    u64 fPlannedSize = 0;
    // How its packed form is checked: set once in phase 4, when it is known, for a packed sample.
    std::optional<ECheck> fCheck;
};

// Phase 3: what the check of a sample of that size keeps of it; hasPacker: it has a sample packer.
EKeptByCheck KeptByCheck(u64 size, bool hasPacker);

// Right after phase 3: how the sample is read and packed, given what its check kept of it (within
// the budget, so not always what KeptByCheck says). The check is left to phase 4.
TEntryRoute PlanRoute(const TSampleFacts& sample, EKeptByCheck kept);

// Phase 4, once the packing thread or a worker has opened a sample to code it into memory: where
// it is coded, at the size it finds. That decides a sample planned kByOpenedSize; a sample that
// has grown past what is coded ahead since its check read it is coded straight into the package.
ECoding CodingOnceOpened(ECoding planned, u64 openedSize);

// Phase 4, as a packed sample is written: how it is checked, as soon as that is known. Once a
// piece of it is written it is checked behind the writer; otherwise it is known when it is
// complete, by its size.
std::optional<ECheck> CheckOfWritten(u64 written, bool complete);

// The whole route, as the pack's phases take it when no budget of kept or coded-ahead bytes is
// spent and the sample does not change under the pack.
TEntryRoute RouteOf(const TSampleFacts& sample);
} // namespace NSVantlePacking
