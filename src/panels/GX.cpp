/*
 * Takes one panel program from file to running and back through a broker that Init obtains. Init
 * comes first, then Open, SetControls and Run; the steps share m_ref, which is 0 while no panel is
 * open. The destructor stops and closes whatever is still open.
 */
#include "panels/GX.h"

#include "panels/Broker.h"
#include "support/Text.h"
#include "surroundings/installation/PanelFiles.h"

namespace {

constexpr int kStopPolls = 100;
constexpr DWORD kStopPollMs = 20;

/// With the trailing backslash; empty when the full path cannot be formed.
std::wstring folderOf(const std::wstring& path)
{
    char buffer[MAX_PATH + 1];
    const DWORD length = GetFullPathNameA(narrow(path).c_str(), sizeof buffer, buffer, nullptr);
    // When the buffer is too small the call returns the size it needs, so a length at or above the
    // buffer's size means failure.
    if (length == 0 || length >= sizeof buffer)
        return {};

    // Widened first, because the second byte of a double-byte character can look like a backslash.
    const std::wstring fullPath = widen(buffer);
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the result is empty.
    return fullPath.substr(0, fullPath.rfind(L'\\') + 1);
}

} // namespace

CovGXDescriptor describePanel(std::string_view spec, tStatus2& status)
{
    const std::string path = tTKFuiProviderUtils::getProgramPath(spec);
    return {widen(path), tTKFuiProviderUtils::getProgramVersion(path, status)};
}

CovGX::~CovGX()
{
    StopAndClose();
}

void CovGX::StopAndClose() noexcept
{
    if (m_ref != 0) {
        // The qualified names bypass overrides, also when a derived class calls this while it is
        // still whole.
        CovGX::Stop();
        CovGX::Close();
    }
}

HRESULT CovGX::Init(const CovGXDescriptor& descriptor, const std::wstring& defaultDirectory)
{
    m_ref = 0;
    m_descriptor = descriptor;
    m_defaultDirectory = defaultDirectory;

    if (const HRESULT result = CreateBroker(m_broker.put(), static_cast<int>(descriptor.version), true); FAILED(result))
        return result;
    if (m_defaultDirectory.empty())
        m_defaultDirectory = folderOf(descriptor.path);
    return S_OK;
}

HRESULT CovGX::Open() noexcept
{
    if (!m_broker)
        return E_NOINTERFACE;

    Close();
    const HRESULT opened = panel().callBroker(&IvlPVBroker::OpenGXRef, m_descriptor.path.c_str(), &m_ref);
    if (FAILED(opened))
        return opened;

    std::int32_t ignoredError = 0;
    return m_broker->InitGXRef(m_ref, &PanelWindowOptions(), &ignoredError);
}

HRESULT CovGX::SetControls()
{
    if (!m_broker)
        return E_NOINTERFACE;

    panel().write(control::kOwnRef, m_ref);
    panel().write(control::kDefaultDir, m_defaultDirectory);
    return S_OK;
}

HRESULT CovGX::Run() noexcept
{
    return panel().call(&IvlPVBroker::RunGX, FALSE);
}

HRESULT CovGX::Stop() noexcept
{
    if (!m_broker)
        return E_NOINTERFACE;
    // An unreadable state counts as running here, so the stop is still requested, but as stopped
    // in the loop below, so a panel that cannot answer is not waited for.
    if (!panel().isRunning().value_or(true))
        return S_OK;

    panel().write(control::kStop, true);
    for (int poll = 0; poll < kStopPolls && panel().isRunning().value_or(false); ++poll)
        Sleep(kStopPollMs);
    return S_OK;
}

HRESULT CovGX::Close() noexcept
{
    if (m_ref == 0 || !m_broker)
        return S_OK;

    const HRESULT result = panel().call(&IvlPVBroker::CloseGXRef);
    // Cleared even after a failed close, so a second Close does nothing.
    m_ref = 0;
    return result;
}

Panel CovGX::panel() const noexcept
{
    return {GetBroker(), m_ref, PanelWindowOptions()};
}
