#pragma once

#include "sdk/explorer/Report.h"
#include "support/com/ComObject.h"

#include <memory>
#include <string>

namespace standin {

struct ReportNode;

/// The explorer's report writer. It writes HTML from which every argument can be read back: a cell's first word is its
/// column span, style 9 makes a <th>, style 1 a <td>, and any other style a <td> of class "styleN".
///
///     <a name="_telvo_Dev1"></a>
///     <h3>VL-Telvo Task</h3>
///     <table data-columns="2" width="100%">
///     <tr><th width="38%">Property</th><th colspan="2" width="62%">Value</th></tr>
///     </table>
class ReportWriter : public CVLComObjectRoot, public IovReportWriter {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovReportWriter>(); }
    static CvlComPtr<ReportWriter> create();

    /// What has been written so far, each line ending in a line feed. Empty when nothing has.
    std::wstring html() const;
    /// The same as a whole page in UTF-8, ready to be saved.
    std::string page(const std::wstring& title) const;

    STDMETHODIMP WriteAnchor(const wchar_t* anchor) noexcept override;
    STDMETHODIMP WriteHeading(const wchar_t* text, DWORD level) noexcept override;
    STDMETHODIMP CreateTable(DWORD columns, const wchar_t* width, IovReportTable** table) noexcept override;

protected:
    ReportWriter();

private:
    const std::shared_ptr<ReportNode> m_body;
};

} // namespace standin
