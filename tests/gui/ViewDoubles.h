/*
 * Lets program views, windows and their callbacks run without real native windows, and records
 * what they ask for. A program view asks the installed library for a native view; CViewLibrary
 * makes a CFakeView, has the creator make the behavior and joins the two. Both write to one log of
 * strings, so a test checks the order of calls across objects by comparing vectors. The library
 * owns the log and the views it made, so it must outlive the program views that use them.
 * LibraryDoubleTest installs it and later puts the earlier interface back.
 */
#pragma once
// Stand-ins for the GUI library's views: a library whose CreateView makes recording native views,
// and a responder that counts what reaches it.
#include "base/ExceptionResponder.h"
#include "base/LibraryStatusTables.h"
#include "gui/TrellisInterface.h"
#include "tests/support/TrellisStub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Calls that change, detach or release the view are logged; calls that only read leave no entry.
class CFakeView final : public NSTrellis::IView
{
public:
    CFakeView(std::vector<std::string>& log, NSTrellis::IView* parent) : fLog(log), fParent(parent) {}

    u32 GetNativeHandle(u64* handle) override
    {
        *handle = 0;
        return kTrellisOK;
    }
    u32 GetParent(NSTrellis::IView** parent) override
    {
        *parent = fParent;
        return kTrellisOK;
    }
    u32 SetProperties(const NSTrellis::TViewProperties* properties) override
    {
        fLog.push_back("set");
        fProperties = *properties;
        return kTrellisOK;
    }
    u32 GetProperties(NSTrellis::TViewProperties* properties) override
    {
        *properties = fProperties;
        return kTrellisOK;
    }
    // The frame is left, top, right, bottom, so shifting both edges of an axis keeps the size.
    u32 MoveBy(i32 dx, i32 dy) override
    {
        fLog.push_back("move " + std::to_string(dx) + " " + std::to_string(dy));
        fProperties.fFrame[0] += dx;
        fProperties.fFrame[2] += dx;
        fProperties.fFrame[1] += dy;
        fProperties.fFrame[3] += dy;
        return kTrellisOK;
    }
    // The behavior is destroyed before the status is returned, so a failure set by the test still
    // leaves the view detached.
    u32 DetachBehavior() override
    {
        fLog.push_back("detach");
        if (fBehavior)
            fBehavior->Destroy();
        // Cleared so that a second detach cannot destroy the behavior twice.
        fBehavior = nullptr;
        return fDetachStatus;
    }
    // Deletes nothing: the object stays with its owner and can still be inspected after its
    // release.
    u32 Release() override
    {
        fLog.push_back("release");
        return kTrellisOK;
    }

    std::vector<std::string>& fLog;
    NSTrellis::IView* fParent;
    NSTrellis::IViewBehavior* fBehavior = nullptr;
    NSTrellis::TViewProperties fProperties{};
    u32 fDetachStatus = kTrellisOK;
};

class CViewLibrary : public CTrellisStub
{
public:
    NSTrellis::IView* CreateView(NSTrellis::IViewCreator* creator, NSTrellis::IView* parent, const char* name,
                                 u32* status) override
    {
        *status = kTrellisLogicError;
        // A refusal comes before the name is recorded or a view is made, so it leaves no trace in
        // either list.
        if (fCreateStatus != kTrellisOK)
            return *status = fCreateStatus, nullptr;
        fNames.push_back(name);
        fViews.push_back(std::make_unique<CFakeView>(fLog, parent));
        u32 behaviorStatus = 0;
        fViews.back()->fBehavior = creator->CreateBehavior(&behaviorStatus);
        EXPECT_EQ(behaviorStatus, kTrellisOK);
        *status = kTrellisOK;
        // The vector keeps ownership. Since it holds pointers, this address stays valid when later
        // views make it grow.
        return fViews.back().get();
    }
    u32 InvalidateViewRect(NSTrellis::IView*, const i32* rect) override
    {
        fLog.push_back("invalidate " + std::to_string(rect[0]) + " " + std::to_string(rect[1]) + " " +
                       std::to_string(rect[2]) + " " + std::to_string(rect[3]));
        return kTrellisOK;
    }

    // Declared before fViews so that it is destroyed after the views that refer to it.
    std::vector<std::string> fLog;
    std::vector<std::string> fNames;
    std::vector<std::unique_ptr<CFakeView>> fViews;
    u32 fCreateStatus = kTrellisOK;
};

class CCountingResponder final : public NSQuorral::IExceptionResponder
{
public:
    void RespondToException(const std::exception&) override { Respond(); }
    void RespondToUnknownException() override { Respond(); }
    int fResponses = 0;
    // When set, each response is also logged there, in turn with the library's calls.
    std::vector<std::string>* fLog = nullptr;

private:
    void Respond()
    {
        ++fResponses;
        if (fLog)
            fLog->push_back("respond");
    }
};

// The stand-in library in place of the real one and the counting responder registered.
template <class TLibrary> class LibraryDoubleTest : public ::testing::Test
{
protected:
    // Runs before the members of a derived fixture are built, so views made there already reach
    // the double.
    LibraryDoubleTest() : fReplaced(ExchangeTrellisInterface(&fTrellis))
    {
        NSQuorral::SetExceptionResponder(&fResponder);
    }
    // Runs after the members of a derived fixture are gone, so their last calls still reach the
    // double.
    ~LibraryDoubleTest() override
    {
        NSQuorral::SetExceptionResponder(nullptr);
        ExchangeTrellisInterface(fReplaced);
    }

    TLibrary fTrellis;
    CCountingResponder fResponder;
    // Declared after fTrellis, whose address its initializer hands out.
    ITrellis* fReplaced;
};
