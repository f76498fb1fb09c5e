// Report specifications, and the texts for a status.

#include "standins/vltlxfu/Driver.h"

#include <array>

using namespace standin;

namespace {

struct Entry {
    std::wstring name;
    tStorageClass storageClass = kStorageNone;
    std::vector<ReportLine> lines;
};

struct Spec {
    Entry root;
    std::vector<Entry> children;
    Open open{"report specification"};
};

/// What a tReportItem points into.
struct ItemTexts {
    Entry entry;
    std::vector<const wchar_t*> names;
    std::vector<const wchar_t*> values;
    std::vector<tAttributeID> attributes;
    Open open{"report item"};
};

const Spec& specOf(const void* implementation)
{
    if (!implementation) {
        complain("a report specification was read although it could not be made");
        throw kErrorBadHandle;
    }
    return *static_cast<const Spec*>(implementation);
}

void fill(nVLDPAI100::tReportItem& item, const Entry& entry)
{
    auto& texts = *static_cast<ItemTexts*>(item.implementation);
    texts.entry = entry;
    texts.names.clear();
    texts.values.clear();
    texts.attributes.clear();
    for (const ReportLine& line : texts.entry.lines) {
        texts.names.push_back(line.property.c_str());
        texts.values.push_back(line.value.c_str());
        texts.attributes.push_back(line.attribute);
    }
    item.name = texts.entry.name.c_str();
    item.propertyNames = texts.names.data();
    item.values = texts.values.data();
    item.attributeIds = texts.attributes.data();
    item.count = entry.lines.size();
    item.storageClass = entry.storageClass;
}

} // namespace

namespace nVLDPAI100 {

tReportItem::tReportItem() : implementation(new ItemTexts) {}

tReportItem::~tReportItem()
{
    delete static_cast<ItemTexts*>(implementation);
}

/// A task's children are its global channels, without properties, and then its own channels.
tReportSpec::tReportSpec(const wchar_t* machine, const tSSRawGUID& object, std::int32_t, tStorageClass storageClass,
                         tStatus2& status)
{
    driverCall("tReportSpec", status, [&] {
        const auto locked = model();
        System& system = reachableSystem(locked, orEmpty(machine));
        if (!locked->findObject(object))
            throw kErrorNoSuchObject;
        const Object& reported = driverObjectOf(locked, system.name, locked->driverObject(object).id);

        auto spec = std::make_unique<Spec>();
        spec->root = {reported.name(), storageClass, reported.driver.report};
        if (storageClass == kStorageTask) {
            for (const GUID& channel : reported.driver.uses)
                spec->children.push_back({locked->object(channel).name(), kStorageChannel, {}});
            for (const GUID& channel : reported.driver.children)
                spec->children.push_back(
                    {locked->object(channel).name(), kStorageChannel, locked->object(channel).driver.report});
        }
        system.reportedClasses.push_back(storageClass);
        m_implementation = spec.release();
    });
}

tReportSpec::~tReportSpec()
{
    delete static_cast<Spec*>(m_implementation);
}

void tReportSpec::getRoot(tReportItem& root, tStatus2& status) const
{
    driverCall("tReportSpec::getRoot", status, [&] { fill(root, specOf(m_implementation).root); });
}

std::uint32_t tReportSpec::getNumChildren(tStatus2& status) const
{
    return driverCall("tReportSpec::getNumChildren", status, [&] { return specOf(m_implementation).children.size(); });
}

void tReportSpec::getChild(std::uint32_t index, tReportItem& child, tStatus2& status) const
{
    driverCall("tReportSpec::getChild", status, [&] { fill(child, specOf(m_implementation).children.at(index)); });
}

/// "Status -50150", with the first word in the language asked for.
void getStatusString(const tStatus2& described, std::int32_t language, tTextAdder& text, tStatus2& status)
{
    static constexpr std::array kWords{L"Status",       L"\u00C9tat",    L"Zustand",
                                       L"\u72B6\u614B", L"\uC0C1\uD0DC", L"\u72B6\u6001"};
    driverCall("getStatusString", status,
               [&] { text.add((kWords.at(language) + (L' ' + std::to_wstring(described.code()))).c_str(), status); });
}

} // namespace nVLDPAI100

namespace nVLMERC100 {

tErrorReporter::tErrorReporter(const char* stringPack) : m_implementation(new std::string(orEmpty(stringPack))) {}

tErrorReporter::~tErrorReporter()
{
    delete static_cast<std::string*>(m_implementation);
}

/// "Code -50150 from vltkfuiu (nVLLESR100::tPVEnglishStringPack)"; a status without an origin has no "from".
void tErrorReporter::createErrorReport(const tStatus2& described, const wchar_t* prefix, nVLDPAI100::tTextAdder& report)
{
    tStatus2 status;
    driverCall("tErrorReporter::createErrorReport", status, [&] {
        std::string text = formatText("Code %d", described.code());
        if (described.origin())
            text += formatText(" from %s", described.origin()->getComponent());
        text += " (" + *static_cast<std::string*>(m_implementation) + ")";
        report.add((std::wstring(orEmpty(prefix)) + widen(text)).c_str(), status);
    });
}

} // namespace nVLMERC100
