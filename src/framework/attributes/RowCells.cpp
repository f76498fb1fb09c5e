#include "framework/attributes/RowCells.h"

#include "framework/attributes/ItemIcon.h"
#include "framework/attributes/ReportList.h"
#include "framework/attributes/RowItems.h"
#include "framework/provider/Resources.h"
#include "support/Guids.h"

namespace {

constexpr std::size_t kLongestValueText = 1023;
constexpr const char* kNoReferencedItemText = "Could not get reference array item";

std::string formatNumber(LONG value)
{
    return std::to_string(value);
}

std::string formatNumber(ULONG value)
{
    return std::to_string(value);
}

std::string formatNumber(double value)
{
    return formatText("%e", value);
}

std::string nameOr(const CvlComPtr<IovItemUI>& item, const char* withoutItem)
{
    if (!item)
        return withoutItem;
    CvlBStr name;
    throwIfFailed(item->GetName(name.put()));
    return narrow(name.view());
}

} // namespace

template <class T>
T RowCells::read(HRESULT (STDMETHODCALLTYPE IovsObject::*get)(DWORD, T*) noexcept)
{
    T value{};
    throwIfFailed((*m_object.*get)(attribute(), &value));
    return value;
}

template <class T>
int RowCells::countOf(ArrayRead<T> get) noexcept
{
    ULONG count = 0;
    return SUCCEEDED((*m_object.*get)(attribute(), 0, nullptr, &count)) ? static_cast<int>(count) : 0;
}

template <class T>
std::vector<T> RowCells::readArray(ArrayRead<T> get)
{
    ULONG count = 0;
    throwIfFailed((*m_object.*get)(attribute(), 0, nullptr, &count));
    std::vector<T> values(count);
    if (count > 0)
        throwIfFailed((*m_object.*get)(attribute(), count, values.data(), &count));
    values.resize(std::min<std::size_t>(count, values.size()));
    return values;
}

template <class T>
std::string RowCells::formatElement(ArrayRead<T> get, int element)
{
    if (!m_elementTexts) {
        std::vector<std::string> texts;
        for (const T value : readArray(get))
            texts.push_back(formatNumber(value));
        m_elementTexts = std::move(texts);
    }
    if (m_elementTexts->empty())
        return "Empty array";
    return element >= 0 && element < std::ssize(*m_elementTexts) ? (*m_elementTexts)[element] : "Invalid array index";
}

int RowCells::GetValueCount()
{
    if (m_row.attributeIds.empty())
        return 1;

    switch (GetRowObjectType()) {
    case OvsType::Int32:
    case OvsType::UInt32:
    case OvsType::Double:
    case OvsType::String:
    case OvsType::Guid:
        return 1;
    case OvsType::Reference:
        return static_cast<int>(references().size());
    case OvsType::Int32Array:
        return countOf(&IovsObject::GetInt32Array);
    case OvsType::UInt32Array:
        return countOf(&IovsObject::GetUInt32Array);
    case OvsType::DoubleArray:
        return countOf(&IovsObject::GetDoubleArray);
    case OvsType::StringArray:
        return countOf(&IovsObject::GetStringArray);
    case OvsType::ReferenceArray:
        return countOf(&IovsObject::GetReferenceArray);
    case OvsType::GuidArray:
        return countOf(&IovsObject::GetGUIDArray);
    default:
        return 0;
    }
}

bool RowCells::IsExpandable()
{
    const OvsType type = GetRowObjectType();
    return type == OvsType::Reference || type == OvsType::ReferenceArray || type == OvsType::Collection;
}

const StoreObjects& RowCells::references()
{
    if (m_references)
        return *m_references;

    StoreObjects found;
    const OvsType type = GetRowObjectType();
    if (type == OvsType::ReferenceArray) {
        found = readReferenceArray(m_object.get(), attribute());
    } else if (type == OvsType::Reference) {
        if (CvlComPtr<IovsObject> object; m_object->GetReference(attribute(), object.put()) == S_OK && object)
            found.push_back(std::move(object));
    }
    return m_references.emplace(std::move(found));
}

std::string RowCells::GetCellText(int element)
{
    if (!isNull(m_row.customDisplayId)) {
        OvkAttributeRow cell = m_row;
        cell.elementIndex = element;
        return narrow(m_owner.GetAttributeDisplayString(cell));
    }

    const DWORD flags = m_row.displayFlags;
    if (flags == 0)
        return {};
    if (flags & kShowTitle)
        return m_row.titleId > 0 ? narrow(loadResourceText(m_row.titleId, m_owner.provider().get())) : std::string();
    if (flags & kShowObjectName)
        return nameOr(GetRowItem(m_owner, m_row), "");
    if (flags & kShowRowText)
        return narrow(m_row.text.view());
    if (flags & kShowValue)
        return std::string(cutToFit(FormatAttributeValue(element), kLongestValueText));
    return "TODO: Implement custom display string cell values";
}

int RowCells::GetCellImage(int element)
{
    int index = kNoImage;
    if (const HICON icon = iconOf(element))
        throwIfFailed(iconCacheOf(m_owner)->GetIconIndex(icon, 0, &index));
    return index;
}

OvsType RowCells::GetRowObjectType()
{
    if (m_type)
        return *m_type;
    IovsStorage* session = m_owner.storage();
    if (!session || m_row.attributeIds.empty())
        return OvsType::None;

    throwIfFailed(session->GetObject(m_row.objectId, m_object.put()));
    CvlComPtr<IovsClass> objectClass;
    throwIfFailed(m_object ? m_object->GetClass(objectClass.put()) : kStoreNotPresent);
    CvlComPtr<IovsAttributeDefinition> definition;
    throwIfFailed(objectClass ? objectClass->GetAttributeDefinition(attribute(), definition.put()) : kStoreNotPresent);
    OvsType type = OvsType::None;
    throwIfFailed(definition ? definition->GetType(&type) : kStoreNotPresent);
    return m_type.emplace(type);
}

std::string RowCells::FormatAttributeValue(int element)
{
    switch (GetRowObjectType()) {
    case OvsType::Int32:
        return formatNumber(read(&IovsObject::GetInt32));
    case OvsType::UInt32:
        return formatNumber(read(&IovsObject::GetUInt32));
    case OvsType::Double:
        return formatNumber(read(&IovsObject::GetDouble));
    case OvsType::String:
        return narrow(orEmpty(UniqueTaskMemory<wchar_t>(read(&IovsObject::GetString)).get()));
    case OvsType::Reference:
        return formatReference();
    case OvsType::Guid:
    case OvsType::GuidArray:
        return "TODO: Implement GUID";
    case OvsType::Int32Array:
        return formatElement(&IovsObject::GetInt32Array, element);
    case OvsType::UInt32Array:
        return formatElement(&IovsObject::GetUInt32Array, element);
    case OvsType::DoubleArray:
        return formatElement(&IovsObject::GetDoubleArray, element);
    case OvsType::StringArray:
        return "TODO: Implement String Array";
    case OvsType::ReferenceArray:
        return nameOr(GetReferenceArrayItem(element), kNoReferencedItemText);
    default:
        return {};
    }
}

std::string RowCells::formatReference()
{
    CvlComPtr<IovsObject> object;
    if (m_object->GetReference(attribute(), object.put()) != S_OK)
        return "Could not get object reference";
    if (!object)
        return "NULL object reference";
    return nameOr(GetItemForObject(m_owner, object.get()), kNoReferencedItemText);
}

CvlComPtr<IovItemUI> RowCells::GetReferenceArrayItem(int element)
{
    const StoreObjects& objects = references();
    return element >= 0 && element < std::ssize(objects) ? GetItemForObject(m_owner, objects[element].get()) : nullptr;
}

HICON RowCells::iconOf(int element)
{
    CvlComPtr<IovItemUI> item;
    if (IsExpandable())
        item = GetReferenceArrayItem(GetRowObjectType() == OvsType::Reference ? 0 : element);
    else if (m_row.column == 0 && m_row.iconId != 0 && m_row.iconId != kNoResource)
        return LoadResourceIcon(m_owner.provider().get(), m_row.iconId);
    else if (!isNull(m_row.objectId))
        item = GetRowItem(m_owner, m_row);

    // An icon whose overlay cannot be composed is better than none.
    HICON icon = nullptr;
    GetItemDisplayIcon(item.get(), &icon, nullptr);
    return icon;
}
