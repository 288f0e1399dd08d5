#include "app/PackRequestWindow.h"

#include "app/PackRequester.h"
#include "app/UnattendedAlerts.h"
#include "base/ByteOrder.h"
#include "base/ExceptionResponder.h"
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "base/WinHandles.h"
#include "filelib/WinFiles.h"
#include "gui/CallbackFence.h"
#include "gui/TrellisInterface.h"
#include "packing/phases/PackDriver.h"
#include "packing/phases/PlacedFiles.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace NSVantleApp
{
namespace
{
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// The timer of the looks at the requester while its request is answered.
constexpr UINT_PTR kRequesterTimer = 1;
constexpr UINT kRequesterLookMilliseconds = 100;

// The holder whose window exists; the window procedure answers for it alone.
TPackRequestWindow* gPackRequestWindow = nullptr;

[[noreturn]] void ThrowUnreadable()
{
    NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << NSQuorral::XRead(""));
}

// The bytes the source holds from where it is read. A pipe holds what the sender wrote: it has
// written its whole request before sending the message, and waiting for more would hang the
// program's only thread. Other kinds of handle (consoles, devices) could block as well and are
// refused.
u64 BytesLeft(HANDLE source)
{
    const DWORD type = GetFileType(source);
    if (type == FILE_TYPE_PIPE)
    {
        DWORD available = 0;
        if (!PeekNamedPipe(source, nullptr, 0, nullptr, &available, nullptr))
            ThrowUnreadable();
        return available;
    }
    LARGE_INTEGER size{}, position{};
    if (type != FILE_TYPE_DISK || !GetFileSizeEx(source, &size) ||
        !SetFilePointerEx(source, LARGE_INTEGER{}, &position, FILE_CURRENT))
        ThrowUnreadable();
    return size.QuadPart > position.QuadPart ? u64(size.QuadPart - position.QuadPart) : 0;
}

// Reads exactly count bytes, which the source must hold already.
void ReadExactly(HANDLE source, void* buffer, u32 count)
{
    if (count == 0)
        return;
    DWORD read = 0;
    if (BytesLeft(source) < count || !Win32Calls().ReadFile(source, buffer, count, &read, nullptr) ||
        read != count)
        ThrowUnreadable();
}

bool RunGuarded(const TPackRequestRunner& runner, const NSFileLibSupport::TDirSpecPtr& input,
                const NSFileLibSupport::TDirSpecPtr& output) noexcept
{
    try
    {
        return runner(input, output);
    }
    catch (...)
    {
        return false;
    }
}

// The folder's path ending in "\", as a pack names its output folder.
NSTextPackage::TUTF16String AsFolderPath(NSTextPackage::TUTF16String path)
{
    if (path.empty() || path.back() != u'\\')
        path += u'\\';
    return path;
}

// Records each file told in the requester's record.
NSVantlePacking::TPlacedFileListener RecordingFor(const CPackRequester& requester)
{
    return [&requester](const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name)
    { requester.RecordFile(NSTextPackage::AsWide(file), NSTextPackage::AsWide(name)); };
}

// While the pack of a request runs: the record of the lock it takes and of the files it puts in
// place goes to its requester, and the window looks at the requester from time to time
// (HandlePackRequestMessage). A request answered meanwhile (one that finds the program busy) leaves
// the one it interrupted watched.
class CRequesterWatch
{
public:
    CRequesterWatch(TPackRequestWindow& holder, const CPackRequester& requester)
        : fHolder(holder), fInterrupted(std::exchange(holder.fRequester, &requester)),
          fRecording(RecordingFor(requester), RecordingFor(requester))
    {
        if (!fInterrupted)
            SetTimer(fHolder.fWindow, kRequesterTimer, kRequesterLookMilliseconds, nullptr);
    }
    ~CRequesterWatch()
    {
        if (!fInterrupted)
            KillTimer(fHolder.fWindow, kRequesterTimer);
        fHolder.fRequester = fInterrupted;
    }
    CRequesterWatch(const CRequesterWatch&) = delete;
    CRequesterWatch& operator=(const CRequesterWatch&) = delete;

private:
    TPackRequestWindow& fHolder;
    const CPackRequester* fInterrupted;
    const NSVantlePacking::CPlacedFileListening fRecording;
};

bool RunWatched(TPackRequestWindow& holder, const CPackRequester* requester,
                const NSFileLibSupport::TDirSpecPtr& input, const NSFileLibSupport::TDirSpecPtr& output)
{
    if (!requester)
        return RunGuarded(holder.fRunner, input, output);
    bool ran = false;
    {
        const CRequesterWatch watch(holder, *requester);
        ran = RunGuarded(holder.fRunner, input, output);
    }
    // Quit as the requester would have asked.
    if (requester->HasGoneAway() && requester->StartedThisProgram())
        PostMessageW(holder.fWindow, WM_CLOSE, 0, 0);
    return ran;
}

// The handle is ours from here on and closed on every path, as are the requester's handles once
// read.
LRESULT AnswerPackRequest(HANDLE source, TPackRequestWindow& holder) noexcept
{
    CWinFileHandle request(source);
    try
    {
        // Taken as folder paths, ending in "\": a folder named as a device (Aux) is a folder
        // there, while its path without the "\" names the device.
        NSTextPackage::TUTF16String inputPath;
        ReadPackRequestString(inputPath, source);
        inputPath = AsFolderPath(inputPath);
        NSTextPackage::TUTF16String outputPath;
        ReadPackRequestString(outputPath, source);
        outputPath = AsFolderPath(outputPath);
        const std::unique_ptr<CPackRequester> requester = ReadPackRequester(source);
        // A folder gone since the request was made (removed after the sender looked, or made it) is
        // told as a pack from or into it tells it, and no pack starts.
        const bool inputGone = !WinDoesDirectoryExist(inputPath);
        if (inputGone || !WinDoesDirectoryExist(outputPath))
        {
            if (inputGone)
                NSVantlePacking::AlertInputFolderNotFound(inputPath);
            else
                NSVantlePacking::AlertOutputFolderNotFound(outputPath);
            return request.Close() ? 0 : -1;
        }
        const NSFileLibSupport::TDirSpecPtr input = NSFileLibSupport::DirSpecFromWinPath(inputPath);
        const NSFileLibSupport::TDirSpecPtr output = NSFileLibSupport::DirSpecFromWinPath(outputPath);
        const bool ran = RunWatched(holder, requester.get(), input, output);
        if (!request.Close())
            return -1;
        return ran ? 1 : 0;
    }
    catch (...)
    {
        return -1;
    }
}
} // namespace

TPackRequestWindow::~TPackRequestWindow()
{
    DestroyPackRequestWindow(this);
}

TPackRequestWindow* CreatePackRequestWindow(TPackRequestWindow* holder, CCreateWindow* owner,
                                            TPackRequestRunner runner, TPackRequestStopper stopper)
{
    holder->fOwner = owner;
    holder->fClassAtom = 0;
    holder->fWindow = nullptr;
    holder->fRunner = std::move(runner);
    holder->fStopper = std::move(stopper);
    holder->fRequester = nullptr;
    try
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PackRequestWindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kPackRequestWindowName;
        holder->fClassAtom = RegisterClassExW(&windowClass);
        if (holder->fClassAtom == 0)
            throw std::runtime_error("the pack request window's class is not registered");
        holder->fWindow =
            CreateWindowExW(0, kPackRequestWindowName, kPackRequestWindowName, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
        if (holder->fWindow == nullptr)
            throw std::runtime_error("the pack request window is not made");
        UpdateWindow(holder->fWindow);
        gPackRequestWindow = holder;
        return holder;
    }
    catch (...)
    {
        DestroyPackRequestWindow(holder);
        throw;
    }
}

void DestroyPackRequestWindow(TPackRequestWindow* holder)
{
    if (gPackRequestWindow == holder)
        gPackRequestWindow = nullptr;
    if (holder->fClassAtom == 0)
        return;
    if (holder->fWindow != nullptr)
        DestroyWindow(std::exchange(holder->fWindow, nullptr));
    UnregisterClassW(MAKEINTATOM(holder->fClassAtom), nullptr);
    holder->fClassAtom = 0;
}

LRESULT CALLBACK PackRequestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        LRESULT result = 0;
        if (gPackRequestWindow != nullptr &&
            HandlePackRequestMessage(window, message, wParam, lParam, &result, *gPackRequestWindow))
            return result;
    }
    catch (...)
    {
        // No exception may cross the system's call of the procedure.
        NSQuorral::RespondToCurrentException();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool HandlePackRequestMessage(HWND, u32 message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                              TPackRequestWindow& holder)
{
    if (message == kPackRequestMessage)
    {
        if (lParam == 0)
            return false;
        *result = AnswerPackRequest(reinterpret_cast<HANDLE>(lParam), holder);
        return true;
    }
    if (message == WM_TIMER && wParam == kRequesterTimer)
    {
        // Stopped again at each look: a pack that starts after the requester went away clears the
        // stop it finds.
        if (holder.fRequester && holder.fRequester->HasGoneAway())
        {
            holder.fStopper();
            AnswerShownAlerts();
        }
        return true;
    }
    if (message == WM_CLOSE)
    {
        // The hidden window stays until the main window goes.
        NSTrellisGlue::CheckTrellis(GetTrellisInterface()->Quit());
        return true;
    }
    return false;
}

void ReadPackRequestString(NSTextPackage::TUTF16String& out, HANDLE source)
{
    u8 length[4];
    ReadExactly(source, length, sizeof length);
    const u32 count = NSByteOrder::ReadBE32(length);
    if (count > kMaxPackRequestPathBytes)
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XFormatViolation("pack request path too long"));
    std::string bytes(count, '\0');
    ReadExactly(source, bytes.data(), count);
    out = NSTextPackage::CodePageToUTF16(bytes, GetACP());
}

std::unique_ptr<CPackRequester> ReadPackRequester(HANDLE source)
{
    if (BytesLeft(source) == 0)
        return nullptr;
    u8 length[4];
    ReadExactly(source, length, sizeof length);
    if (NSByteOrder::ReadBE32(length) != kPackRequesterBytes)
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XFormatViolation("pack requester of another size"));
    u8 handles[kPackRequesterBytes];
    ReadExactly(source, handles, sizeof handles);
    return std::make_unique<CPackRequester>(reinterpret_cast<HANDLE>(UINT_PTR(NSByteOrder::ReadBE64(handles))),
                                            reinterpret_cast<HANDLE>(UINT_PTR(NSByteOrder::ReadBE64(handles + 8))));
}
} // namespace NSVantleApp
