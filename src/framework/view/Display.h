#pragma once

#include "framework/commands/ItemUITearoff.h"
#include "framework/item/ItemUI.h"

#include <memory>

/// What a view shows. Once it has a window it belongs to that window, and deletes itself after WM_NCDESTROY.
/// Its view guards every call into it, so the operations may throw.
class CovDisplay : public CovItemUITearoff {
public:
    /// Leads to a display without owning it, and to null once the display is gone.
    class Link {
    public:
        Link() noexcept = default;
        explicit Link(const CovDisplay& display) noexcept : m_target(display.m_self) {}

        CovDisplay* get() const noexcept { return m_target ? *m_target : nullptr; }

    private:
        std::shared_ptr<CovDisplay*> m_target;
    };

    explicit CovDisplay(CovItemUI* item) : m_item(item), m_self(std::make_shared<CovDisplay*>(this)) {}
    ~CovDisplay() override { leaveView(); }

    /// Writes `window` as soon as there is one. After a failure the view destroys that window, or deletes a display
    /// that has none. So it does when the explorer closes the view while this runs, once this has returned.
    virtual HRESULT OvkCreateWindow(HWND /*parent*/, HWND* /*window*/) { return E_FAIL; }
    virtual HRESULT Deactivating() { return S_OK; }
    virtual HRESULT Activate() { return S_OK; }
    virtual HRESULT Deactivate() { return S_OK; }
    virtual HRESULT ViewDocked() { return S_OK; }
    virtual HRESULT ViewUndocked() { return S_OK; }
    virtual HRESULT NotifyClose() { return E_NOTIMPL; }

protected:
    CovItemUI* owningItem() const noexcept { return m_item.get(); }

    /// From here on the view no longer calls this display. A destructor that pumps messages calls it first.
    void leaveView() noexcept { *m_self = nullptr; }

private:
    const CvlComPtr<CovItemUI> m_item; ///< the window can outlast the view, and goes on using the item
    const std::shared_ptr<CovDisplay*> m_self;
};
