#pragma once

#include "sdk/driver/Status.h"
#include "support/com/ComPtr.h"
#include "surroundings/Panel.h"

#include <string>

/// The identity of a panel program's file.
struct CovGXDescriptor {
    std::wstring path;
    std::uint32_t version = 0; ///< of the graphical environment: 0x700 is 7.0
};

/// Finds the file of a panel specification. The status says when its version ini cannot be read.
CovGXDescriptor describePanel(std::string_view spec, tStatus2& status);

/// The handle of one panel program, which it opens through a broker of its own.
/// Without a broker the steps answer E_NOINTERFACE.
class CovGX {
public:
    CovGX() = default;
    CovGX(const CovGX&) = delete;
    CovGX& operator=(const CovGX&) = delete;
    virtual ~CovGX();

    /// An empty default directory stands for the folder of the panel's file.
    HRESULT Init(const CovGXDescriptor& descriptor, const std::wstring& defaultDirectory);

    /// Closes the panel that is open first.
    virtual HRESULT Open() noexcept;
    virtual HRESULT SetControls();
    /// Starts the panel and returns at once.
    virtual HRESULT Run() noexcept;
    virtual HRESULT ReadMinSize() noexcept { return S_OK; }
    /// Asks a running panel to stop, and gives it about two seconds.
    virtual HRESULT Stop() noexcept;
    virtual HRESULT Close() noexcept;

    IvlPVBroker* GetBroker() const noexcept { return m_broker.get(); }
    GXRef GetGXRef() const noexcept { return m_ref; }
    std::wstring GetPanelPath() const { return m_descriptor.path; }
    std::uint32_t GetEnvironmentVersion() const noexcept { return m_descriptor.version; }

    /// The panel, for reading and writing its controls.
    Panel controls() const noexcept { return {GetBroker(), m_ref}; }

protected:
    /// The same with the panel windows' options, which the handle and its window pass for their own calls.
    Panel panel() const noexcept;

    /// Does nothing unless a panel is open.
    void StopAndClose() noexcept;

private:
    CovGXDescriptor m_descriptor;
    std::wstring m_defaultDirectory;
    GXRef m_ref = 0;
    CvlComPtr<IvlPVBroker> m_broker;
};
