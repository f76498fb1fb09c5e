/*
 * Checks the format enumerator by itself and then the drag data object that passes requests on to
 * an item. Formats are plain small numbers, which lets a test read positions and answers straight
 * from the ids. The helpers build a filled enumerator and read it back, checking the result code
 * on the way.
 */
#include "framework/transfer/DragData.h"
#include "framework/transfer/EnumFormatEtc.h"
#include "tests/fixture/FrameworkTest.h"

using testing::ElementsAre;

namespace {

// An index of -1 asks for the whole content. Two formats with the same id can still differ in
// their medium.
FORMATETC format(CLIPFORMAT id, DWORD medium = TYMED_HGLOBAL)
{
    return {id, nullptr, DVASPECT_CONTENT, -1, medium};
}

auto formatsUpTo(CLIPFORMAT last)
{
    auto formats = CVLComObject<CovIEnumFORMATETC>::CreateAddRefed();
    for (CLIPFORMAT id = 1; id <= last; ++id) {
        const FORMATETC added = format(id);
        EXPECT_EQ(formats->Add(&added), S_OK);
    }
    return formats;
}

// Also checks the result: S_OK when the full count was fetched, S_FALSE when fewer were. The
// starting 99 exposes a Next that leaves the number unset, as it exceeds each count used here.
std::vector<CLIPFORMAT> next(IEnumFORMATETC& formats, ULONG count)
{
    std::vector<FORMATETC> buffer(count);
    ULONG fetched = 99;
    const HRESULT result = formats.Next(count, buffer.data(), &fetched);
    EXPECT_EQ(result, fetched == count ? S_OK : S_FALSE);

    std::vector<CLIPFORMAT> ids;
    for (ULONG i = 0; i < fetched; ++i)
        ids.push_back(buffer.at(i).cfFormat);
    return ids;
}

TEST(FormatEnumerator, ListsEachFormatOnceAndAtMostTwenty)
{
    // Nineteen ids and one repeated id with another medium make twenty entries, so id 21 finds the
    // table full. The exact duplicate gets S_FALSE even then, which shows that duplicates are
    // looked for before space is.
    const auto formats = formatsUpTo(19);
    const FORMATETC again = format(3);
    const FORMATETC otherMedium = format(3, TYMED_FILE);
    const FORMATETC oneTooMany = format(21);
    EXPECT_EQ(formats->Add(&again), S_FALSE);
    EXPECT_EQ(formats->Add(&otherMedium), S_OK);
    EXPECT_EQ(formats->Add(&oneTooMany), E_OUTOFMEMORY);
    EXPECT_EQ(formats->Add(&again), S_FALSE);
    EXPECT_EQ(next(*formats, 30).size(), 20U);
}

TEST(FormatEnumerator, WalksTheTableButNeverSkipsToItsEnd)
{
    const auto formats = formatsUpTo(6);
    EXPECT_THAT(next(*formats, 0), ElementsAre());
    EXPECT_THAT(next(*formats, 2), ElementsAre(1, 2));
    // Two of six entries are read, so skipping 4 would land on the end and is refused without
    // moving. ULONG_MAX must be refused too, although adding it to the position 2 would wrap round
    // to 1. Skipping 3 is accepted and leaves entry 6 as the next.
    EXPECT_EQ(formats->Skip(4), S_FALSE);
    EXPECT_EQ(formats->Skip(ULONG_MAX), S_FALSE);
    EXPECT_EQ(formats->Skip(3), S_OK);
    EXPECT_THAT(next(*formats, 10), ElementsAre(6));
    EXPECT_THAT(next(*formats, 1), ElementsAre());
    formats->Reset();
    EXPECT_THAT(next(*formats, 1), ElementsAre(1));
}

/// Offers the formats 1 and 2, and answers a request with the format's number.
class OfferingItem : public CovItemUI {
public:
    STDMETHODIMP GetData(FORMATETC* wanted, STGMEDIUM* medium) noexcept override
    {
        // The medium's type is borrowed to carry the format number, so the test can see that the
        // request reached the item.
        medium->tymed = wanted->cfFormat;
        return S_OK;
    }

    STDMETHODIMP QueryGetData(FORMATETC* wanted) noexcept override
    {
        return wanted->cfFormat <= 2 ? S_OK : DV_E_FORMATETC;
    }

    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) noexcept override
    {
        return direction == DATADIR_GET ? handOut(formatsUpTo(2), formats) : E_NOTIMPL;
    }
};

class DragData : public FrameworkTest {
protected:
    const CvlComPtr<CVLComObject<CovuDragData>> m_data = CVLComObject<CovuDragData>::CreateAddRefed();
    FORMATETC m_offered = format(2);
    STGMEDIUM m_medium{};
    CvlComPtr<IEnumFORMATETC> m_formats;
};

TEST_F(DragData, OffersWhatItsItemOffers)
{
    // The cast picks one of the item's interface bases. The pointer made here is gone after this
    // statement, so the calls below need a reference that is held elsewhere.
    m_data->SetItem(static_cast<IovItemUI5*>(makeItem<OfferingItem>().get()));

    FORMATETC unknown = format(3);
    EXPECT_EQ(m_data->QueryGetData(&m_offered), S_OK);
    EXPECT_EQ(m_data->QueryGetData(&unknown), DV_E_FORMATETC);
    EXPECT_EQ(m_data->GetData(&m_offered, &m_medium), S_OK);
    EXPECT_EQ(m_medium.tymed, 2U);

    ASSERT_EQ(m_data->EnumFormatEtc(DATADIR_GET, m_formats.put()), S_OK);
    EXPECT_THAT(next(*m_formats, 5), ElementsAre(1, 2));
    // The item answers E_NOTIMPL for this direction, yet the caller gets E_FAIL; the refusal in
    // QueryGetData above comes through unchanged.
    EXPECT_EQ(m_data->EnumFormatEtc(DATADIR_SET, m_formats.put()), E_FAIL);
}

TEST_F(DragData, FailsWithoutAnItem)
{
    // The lambda returns nothing, so guarded has to get the code from what SetItem throws.
    EXPECT_EQ(guarded([&] { m_data->SetItem(nullptr); }), E_FAIL);
    EXPECT_EQ(guarded([&] { m_data->SetItem(formatsUpTo(1).get()); }), E_NOINTERFACE);

    EXPECT_EQ(m_data->GetData(&m_offered, &m_medium), E_FAIL);
    EXPECT_EQ(m_data->QueryGetData(&m_offered), E_FAIL);
    EXPECT_EQ(m_data->EnumFormatEtc(DATADIR_GET, m_formats.put()), E_FAIL);
    // The null output pointer is reported ahead of the missing item.
    EXPECT_EQ(m_data->EnumFormatEtc(DATADIR_GET, nullptr), E_POINTER);
}

} // namespace
