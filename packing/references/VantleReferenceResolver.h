#pragma once
// Resolves the references of a finished package against the package's own index. Let the
// package reader visit every index row with it first, then set fInfo from the package, then
// resolve. Names are matched as every lookup of the packer and of a mounted package matches them
// (EqualIgnoringCase): the check must find what those find, and nothing else.
#include "base/TextCompare.h"
#include "content/package/VantleInfo.h"
#include "content/package/VantleReader.h"
#include "content/references/ReferenceResolution.h"

#include <map>
#include <utility>
#include <vector>

class CVantleReferenceResolver final : public IVantleEntryVisitor, public IReferenceResolver
{
public:
    struct TNameLess
    {
        bool operator()(const NSTextPackage::TUTF16String& a, const NSTextPackage::TUTF16String& b) const
        {
            return NSTextPackage::LessIgnoringCase(a, b);
        }
    };
    // By the entry's index name, folders separated by ":".
    using TEntries = std::map<NSTextPackage::TUTF16String, CVantleEntryLocation, TNameLess>;

    // Keeps the row's location under its name (a later row of a known name replaces it) and goes on.
    bool Visit(const CVantleEntryLocation& location, const CVantleIndexRow& row) override;

    // A database path without a package name is unresolved; one naming another package is in
    // another package; one naming this package must start with its name (XFormatViolation
    // otherwise), and is resolved when the rest, joined by ":", names an entry. Every name here,
    // the package's included, is matched as the names of the entries are.
    EReferenceResolveResult Resolve(const CSF10ReferenceChunk& reference) override;

    // Every entry of the rows visited so far.
    const TEntries& GetEntries();

    CVantleInfo fInfo;

private:
    // Rows are ordered into the entries only when a reference is first resolved: a package of
    // samples alone resolves nothing.
    std::vector<std::pair<NSTextPackage::TUTF16String, CVantleEntryLocation>> fRowsToOrder;
    TEntries fEntries;
};
