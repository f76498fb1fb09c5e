#pragma once

#include "framework/item/ItemUI.h"
#include "framework/item/StoreObjects.h"

#include <optional>
#include <string>

/// The texts and images of one row's cells. It reads the row's type and its array once, however many cells there are,
/// so make a new one each time the row is shown. Failures of the store and the host are thrown.
class RowCells {
public:
    /// `row` must outlive the object.
    RowCells(CovItemUI& owner, const OvkAttributeRow& row) noexcept : m_owner(owner), m_row(row) {}

    /// How many lines the row needs.
    int GetValueCount();
    /// Whether the row refers to other objects.
    bool IsExpandable();
    /// The objects that the row refers to; one that is gone is null.
    const StoreObjects& references();

    std::string GetCellText(int element);
    /// An index into the explorer's image list, or kNoImage.
    int GetCellImage(int element);

private:
    /// OvsType::None for a row without attribute, and for an owner without storage.
    OvsType GetRowObjectType();
    DWORD attribute() const noexcept { return m_row.attributeIds.front(); }

    std::string FormatAttributeValue(int element);
    std::string formatReference();
    CvlComPtr<IovItemUI> GetReferenceArrayItem(int element);
    HICON iconOf(int element);

    template <class T>
    using ArrayRead = HRESULT (STDMETHODCALLTYPE IovsObject::*)(DWORD, ULONG, T*, ULONG*) noexcept;
    template <class T>
    T read(HRESULT (STDMETHODCALLTYPE IovsObject::*get)(DWORD, T*) noexcept);
    template <class T>
    int countOf(ArrayRead<T> get) noexcept;
    template <class T>
    std::vector<T> readArray(ArrayRead<T> get);
    template <class T>
    std::string formatElement(ArrayRead<T> get, int element);

    CovItemUI& m_owner;
    const OvkAttributeRow& m_row;
    CvlComPtr<IovsObject> m_object;
    std::optional<OvsType> m_type;
    std::optional<StoreObjects> m_references;
    std::optional<std::vector<std::string>> m_elementTexts;
};
