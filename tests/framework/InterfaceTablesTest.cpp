// The explorer is not compiled against our declarations. It relies on where an operation stands in its table, on how
// many words the operation takes off the stack, and on what it answers by default.

#include "framework/AsyncJobBase.h"
#include "framework/moniker/EnumVLIM.h"
#include "framework/remote/BaseRemoteItem.h"
#include "framework/view/ItemView.h"
#include "framework/wizard/CreateNewWizard.h"
#include "sdk/Broker.h"
#include "tests/fixture/FrameworkTest.h"

#include <deque>

namespace {

// Slots 0 to 2 hold QueryInterface, AddRef and Release.
constexpr std::size_t kFirstSlot = 3;
// Put into each word before a call, to tell a word that was written from one that was left alone.
// An operation that writes 9 itself would pass for one that writes nothing, so no row may expect a
// 9.
constexpr DWORD kUntouched = 9;

/// The words that an operation is given to write to.
using Outputs = std::deque<DWORD>;

/// A word to write to where one is wanted; everything else is zero or null.
template <class Argument>
Argument blankArgument(Outputs& outputs)
{
    // The deque matters: adding at its end leaves the earlier elements where they are, so the
    // pointers already handed out stay valid. A vector could move them. Only an exact DWORD* gets
    // a word; a pointer of another type, such as BOOL*, becomes null.
    if constexpr (std::is_same_v<Argument, DWORD*>)
        return &outputs.emplace_back(kUntouched);
    else
        return Argument{};
}

/// An operation as it is declared.
struct Operation {
    // Not explicit, so that a row can start with a plain `&I::GetName`. The division drops the
    // added 1: with pointers of 4 bytes, slot 3 is stored as 3 * 4 + 1 = 13, and 13 / 4 = 3. The
    // words leave out the object pointer, and the final 0 serves operations without arguments. The
    // expected counts suit pointers of 4 bytes: a lone BOOL* is 4 / 4 = 1 word, where 8 bytes
    // would make 2.
    template <class Interface, class... Arguments>
    Operation(HRESULT (STDMETHODCALLTYPE Interface::*member)(Arguments...) noexcept)
        // A pointer to a virtual member begins with its offset in the table, plus 1.
        : slot(std::bit_cast<std::array<std::size_t, 2>>(member)[0] / sizeof(void*)),
          words((sizeof(Arguments) + ... + 0) / sizeof(DWORD)), // NOLINT(bugprone-sizeof-expression)
          call(callThroughTable<Arguments...>)
    {}

    // Calls whatever stands at the slot, as a caller compiled elsewhere would, instead of going
    // through the member's name. Each list of argument types has its own instance, and all
    // instances share one signature, so that Operation can keep a plain function pointer. `object`
    // must point to the part of the object that belongs to the interface, since each base with
    // virtual members has a table of its own.
    template <class... Arguments>
    static HRESULT callThroughTable(void* object, std::size_t slot, [[maybe_unused]] Outputs& outputs)
    {
        using Entry = HRESULT(STDMETHODCALLTYPE*)(void*, Arguments...);
        // The first word of such an object is the pointer to its table.
        const Entry* table = *static_cast<const Entry**>(object);
        // The elements in braces are evaluated from left to right, so the words in `outputs` stand
        // in the order of the parameters. In a plain function call that order would be open.
        return std::apply(table[slot], std::tuple<void*, Arguments...>{object, blankArgument<Arguments>(outputs)...});
    }

    // Counted from the start of the table, so IUnknown's three operations are included.
    std::size_t slot;
    std::size_t words;
    // The argument types survive only in the function that this points to; the caller passes just
    // the object, the slot and the place for outputs.
    HRESULT (*call)(void* object, std::size_t slot, Outputs& outputs);
};

// What `operation` finds out from the declaration is compared with `words`; `answer` and `outputs`
// are compared with what the call brings.
struct Row {
    Operation operation;
    std::size_t words;
    HRESULT answer; ///< to blank arguments
    // The words that the operation writes, in the order of its parameters. Left out, it means that
    // no word may be written, even if the operation takes a DWORD*.
    Outputs outputs{};
};

/// The rows are the interface's operations after those of IUnknown, in order.
template <class Interface>
void expectTable(Interface* object, std::initializer_list<Row> rows)
{
    // Counted here and not taken from the row, so a row that is missing, doubled or swapped shows
    // as a wrong slot.
    std::size_t slot = kFirstSlot;
    for (const Row& row : rows) {
        // The calls go through one shared line, so without this trace a failure would not tell
        // which operation it concerns.
        SCOPED_TRACE(formatText("slot %zu of %s", slot, typeid(Interface).name()));
        // An ASSERT, since the call below trusts the slot. Under the stdcall convention the
        // operation itself removes its arguments, so calling one with a different number of words
        // would upset the stack.
        ASSERT_EQ(row.operation.slot, slot);
        EXPECT_EQ(row.operation.words, row.words);
        Outputs outputs;
        // The rows share one object and run in order, so what one call changes is what the next
        // one meets. The slot moves on here, after its last use for this row.
        EXPECT_EQ(row.operation.call(object, slot++, outputs), row.answer);
        // For an operation with two DWORD* the words start as 9 and 9. If it writes 0 to both, 0
        // and 0 remain; if it writes to neither, the list ends up empty.
        std::erase(outputs, kUntouched);
        EXPECT_EQ(outputs, row.outputs);
    }
}

using InterfaceTables = FrameworkTest;

// In the tables of this file that are checked row by row, the number in a name like Method8 is its
// slot. That helps to place a row: Method8 is the sixth here, and 3 + 5 = 8.
TEST_F(InterfaceTables, OfAnItem)
{
    using I = IovItemUI5;
    // The item lives until the end of this statement, so the plain pointer from get() holds for
    // the whole table. The order matters beyond the slots: GetFlags must find 0x10 before SetFlags
    // is called with zero, and the rows after Detach run on an item that has been detached.
    expectTable<I>(makeItem().get(), {{&I::GetName, 1, E_POINTER},
                                      {&I::SetName, 1, E_POINTER},
                                      {&I::GetIcon, 2, E_POINTER},
                                      {&I::GetClassGUID, 1, E_POINTER},
                                      {&I::GetChildVLIMs, 3, E_POINTER},
                                      {&I::Method8, 7, S_FALSE, {0}},
                                      {&I::GetData, 2, E_POINTER},
                                      {&I::EnumFormatEtc, 2, E_POINTER},
                                      {&I::QueryGetData, 1, E_POINTER},
                                      {&I::Execute, 5, S_FALSE},
                                      {&I::BuildPopupMenu, 2, E_POINTER},
                                      {&I::BuildMenu, 2, E_POINTER},
                                      {&I::BuildStatusbar, 2, E_POINTER},
                                      {&I::BuildToolbar, 2, E_POINTER},
                                      {&I::GetFlags, 1, S_OK, {0x10}},
                                      {&I::SetFlags, 1, S_OK},
                                      {&I::Notify, 2, S_OK},
                                      {&I::ProcessKey, 3, S_FALSE},
                                      {&I::GetHelpInfo, 3, E_POINTER},
                                      {&I::UpdateCommand, 1, E_POINTER},
                                      {&I::Method23, 1, S_FALSE},
                                      {&I::Delete, 1, E_FAIL},
                                      {&I::GetStorageObject, 1, E_POINTER},
                                      {&I::Method26, 2, S_FALSE, {0, 0}},
                                      {&I::GetChildObjects, 2, E_POINTER},
                                      {&I::Method28, 3, S_FALSE},
                                      {&I::GetViews, 3, E_POINTER},
                                      {&I::GetVLIM, 1, E_POINTER},
                                      {&I::Method31, 1, S_FALSE, {0}},
                                      {&I::Method32, 1, S_FALSE, {0}},
                                      {&I::Method33, 1, S_FALSE},
                                      {&I::Method34, 2, S_FALSE},
                                      {&I::Method35, 2, S_FALSE},
                                      {&I::Method36, 1, S_FALSE},
                                      {&I::Method37, 2, S_FALSE},
                                      {&I::GetEditName, 1, E_POINTER},
                                      {&I::Detach, 0, S_OK},
                                      {&I::Method40, 2, S_OK, {0, 0}},
                                      {&I::EnumAttributes, 1, E_POINTER},
                                      {&I::Method42, 1, S_OK},
                                      {&I::Method43, 1, S_OK},
                                      {&I::Method44, 1, S_OK, {0}},
                                      {&I::GetProvider, 1, E_POINTER},
                                      {&I::Method46, 1, E_NOTIMPL},
                                      {&I::Method47, 2, E_NOTIMPL},
                                      {&I::Method48, 1, E_NOTIMPL}});
}

TEST_F(InterfaceTables, OfAnItemsOtherParts)
{
    // One item serves the tables below, so it is held in a variable. Naming the interface in
    // expectTable converts the pointer to that base and thereby selects its table.
    const auto item = makeItem();
    expectTable<IovBindable2>(item.get(), {{&IovBindable2::GetVLIM, 1, E_POINTER},
                                           {&IovBindable2::EnumAliasVLIMs, 1, E_POINTER},
                                           {&IovBindable2::Method5, 1, S_FALSE},
                                           {&IovBindable2::Advise, 0, S_OK},
                                           {&IovBindable2::Method7, 0, S_OK}});
    expectTable<IovPersistableItem3>(item.get(), {{&IovPersistableItem3::Method3, 0, S_FALSE},
                                                  {&IovPersistableItem3::Method4, 0, E_NOTIMPL},
                                                  {&IovPersistableItem3::Method5, 0, S_FALSE},
                                                  {&IovPersistableItem3::Method6, 0, E_NOTIMPL},
                                                  {&IovPersistableItem3::Method7, 2, E_NOTIMPL}});
    // WriteReport answers E_NOTIMPL even to null arguments, whereas the name and the icon are
    // refused with E_POINTER.
    expectTable<IovReportable>(item.get(), {{&IovReportable::WriteReport, 4, E_NOTIMPL},
                                            {&IovReportable::GetReportName, 1, E_POINTER},
                                            {&IovReportable::GetReportIcon, 2, E_POINTER}});
    expectTable<IovTechSupport>(item.get(),
                                {{&IovTechSupport::Method3, 2, E_NOTIMPL}, {&IovTechSupport::Method4, 4, E_NOTIMPL}});
    expectTable<IovUnBindable>(item.get(), {{&IovUnBindable::ShouldUnbind, 2, E_POINTER}});
    expectTable<IovDeviceOverride>(item.get(), {{&IovDeviceOverride::GetOverrideName, 1, E_POINTER}});
    // The same name can stand at different slots: BuildMenu is the first operation here, at 3, but
    // stands at 14 in the item's main table. Each interface needs its own check.
    expectTable<IovMenu>(item.get(), {{&IovMenu::BuildMenu, 2, E_POINTER}});
    expectTable<IovPopupMenu>(item.get(), {{&IovPopupMenu::BuildPopupMenu, 2, E_POINTER}});
    expectTable<IovToolbar>(item.get(), {{&IovToolbar::BuildToolbar, 2, E_POINTER}});
    expectTable<IovStatusbar>(item.get(), {{&IovStatusbar::BuildStatusbar, 2, E_POINTER}});
    // GetCommandState and SetCommandState write a 0 although they answer S_FALSE, so a caller that
    // reads the word anyway finds a defined value.
    expectTable<IovCommand2>(item.get(), {{&IovCommand2::Execute, 5, S_FALSE},
                                          {&IovCommand2::Update, 1, E_POINTER},
                                          {&IovCommand2::GetCommandState, 6, S_FALSE, {0}},
                                          {&IovCommand2::SetCommandState, 7, S_FALSE, {0}},
                                          {&IovCommand2::Method7, 1, S_FALSE},
                                          {&IovCommand2::Method8, 1, S_FALSE}});
}

// An item together with the defaults for a remote one. The using-declaration settles that
// GetInterfaceMap is the one of CovItemUI.
struct RemoteItem : CovItemUI, CovBaseRemoteItem {
    using CovItemUI::GetInterfaceMap;
};

TEST_F(InterfaceTables, OfARemoteItem)
{
    using I = IovRemoteItemUI2;
    // The pointer becomes an IovRemoteItemUI2 through the conversion to a base, not through
    // QueryInterface, so the interface map plays no part here. Outputs count for failing
    // operations too: Method12 answers E_NOTIMPL and still has to write 1.
    expectTable<I>(makeItem<RemoteItem>().get(), {{&I::Method3, 1, S_OK},
                                                  {&I::GetRemoteFlags, 1, E_NOTIMPL, {0}},
                                                  {&I::BindRemoteSystem, 1, E_POINTER},
                                                  {&I::Method6, 1, E_NOTIMPL},
                                                  {&I::Method7, 1, E_NOTIMPL},
                                                  {&I::GetRemoteKind, 1, E_NOTIMPL, {0}},
                                                  {&I::Method9, 3, E_NOTIMPL},
                                                  {&I::Method10, 1, E_NOTIMPL},
                                                  {&I::Method11, 1, E_NOTIMPL},
                                                  {&I::Method12, 1, E_NOTIMPL, {1}},
                                                  {&I::Method13, 0, E_NOTIMPL}});
}

TEST_F(InterfaceTables, OfAProvider)
{
    // The cookie is static and so belongs to no single provider. A 5 shows that GetCookie really
    // reads it, which the default of 0 used elsewhere in the table could not.
    CovProvider::s_cookie = 5;
    using I = IovProvider5;
    // Uninitialize runs before GetCookie and must leave the 5 in place. SetCookie follows with its
    // blank argument, a zero.
    expectTable<I>(provider.get(), {{&I::Initialize, 4, E_POINTER},
                                    {&I::Uninitialize, 0, S_OK},
                                    {&I::GetCookie, 1, S_OK, {5}},
                                    {&I::SetCookie, 1, S_OK},
                                    {&I::Method7, 3, E_NOTIMPL},
                                    {&I::Method8, 6, E_NOTIMPL},
                                    {&I::Method9, 2, S_OK, {0}},
                                    {&I::GetItemClasses, 2, E_POINTER},
                                    {&I::GetProviderInfo, 1, E_POINTER},
                                    {&I::Method12, 3, S_OK, {0, 0}},
                                    {&I::CreateItemUIs, 3, E_POINTER},
                                    {&I::CreateItemUIByIndex, 5, E_POINTER},
                                    {&I::SetSite, 1, S_OK},
                                    {&I::GetTypeName, 2, E_POINTER},
                                    {&I::GetTypeDescriptors, 2, E_POINTER},
                                    {&I::Method18, 1, S_OK, {0}},
                                    {&I::Method19, 0, E_NOTIMPL},
                                    {&I::Method20, 2, E_NOTIMPL},
                                    {&I::QueryHostServices, 1, E_POINTER},
                                    {&I::GetHostInterface, 1, E_POINTER},
                                    {&I::GetItemInterfaces, 2, E_POINTER},
                                    {&I::Method24, 0, S_OK}});
    // Proves that SetCookie stored its argument, and leaves no 5 behind for later tests.
    EXPECT_EQ(CovProvider::s_cookie, 0U);
}

TEST_F(InterfaceTables, OfAProvidersOtherParts)
{
    // DeleteObjects accepts blank arguments with S_OK, while Method4 with the same three words
    // answers S_FALSE. Equal word counts say nothing about equal defaults.
    expectTable<IovObjectDeleter>(
        provider.get(), {{&IovObjectDeleter::DeleteObjects, 3, S_OK}, {&IovObjectDeleter::Method4, 3, S_FALSE}});
    // The table is the same as for an item but the defaults are not: here the name and the icon
    // answer E_NOTIMPL, where an item answers E_POINTER.
    expectTable<IovReportable>(provider.get(), {{&IovReportable::WriteReport, 4, E_NOTIMPL},
                                                {&IovReportable::GetReportName, 1, E_NOTIMPL},
                                                {&IovReportable::GetReportIcon, 2, E_NOTIMPL}});
    expectTable<IovTechSupport>(provider.get(),
                                {{&IovTechSupport::Method3, 2, E_NOTIMPL}, {&IovTechSupport::Method4, 4, E_NOTIMPL}});
    expectTable<IovQuestionableProvider>(provider.get(),
                                         {{&IovQuestionableProvider::GetQuestionableItems, 3, E_POINTER}});
    // The batch interfaces take one word more than their counterparts for a single item: 3 instead
    // of 2 for menus, popup menus and toolbars, and 6 instead of 5 for Execute.
    expectTable<IovBatchMenu>(provider.get(), {{&IovBatchMenu::AddMenuEntries, 3, E_POINTER}});
    expectTable<IovBatchPopupMenu>(provider.get(), {{&IovBatchPopupMenu::AddPopupMenuEntries, 3, E_POINTER}});
    expectTable<IovBatchToolbar>(provider.get(), {{&IovBatchToolbar::AddToolbarButtons, 3, E_POINTER}});
    expectTable<IovBatchCommand>(provider.get(), {{&IovBatchCommand::Execute, 6, S_FALSE},
                                                  {&IovBatchCommand::Update, 2, E_POINTER},
                                                  {&IovBatchCommand::Method5, 2, S_FALSE},
                                                  {&IovBatchCommand::Method6, 2, S_FALSE}});
}

// A job with no behaviour of its own except Execute, so that Complete and Abort show the defaults
// of CovAsyncJobBase.
struct Job : CVLComObjectRoot, CovAsyncJobBase {
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovAsyncJob>(); }
    // The BOOL* arrives as null in the test, since blankArgument provides a word for DWORD* alone;
    // the body must not write through it.
    STDMETHODIMP Execute(BOOL*) noexcept override { return S_OK; }
};

TEST_F(InterfaceTables, OfEnumeratorsAndJobs)
{
    using M = IEnumVLIM;
    // Next is asked for zero elements of an empty list. It answers S_FALSE here but S_OK in the
    // attributes' table below, and both write 0 as the count. The two enumerators differ in this,
    // so their rows can't be made alike.
    expectTable<M>(enumerateMonikers({}).get(),
                   {{&M::Next, 3, S_FALSE, {0}}, {&M::Skip, 1, S_OK}, {&M::Reset, 0, S_OK}, {&M::Clone, 1, E_POINTER}});
    using A = IovEnumItemUIAttributes;
    // The enumerator shares ownership of the attributes, so the temporary pointer given to it here
    // is enough to keep them alive.
    expectTable<A>(CVLComObject<CovpEnumItemUIAttributeOnSTL>::CreateAddRefed(std::make_shared<ItemAttributes>()).get(),
                   {{&A::Next, 3, S_OK, {0}}, {&A::Skip, 1, S_OK}, {&A::Reset, 0, S_OK}, {&A::Clone, 1, E_POINTER}});
    // Complete comes before Execute in the table, although a job would be executed first; the
    // slots follow the declaration and not the course of a job.
    expectTable<IovAsyncJob>(CVLComObject<Job>::CreateAddRefed().get(), {{&IovAsyncJob::Complete, 0, E_NOTIMPL},
                                                                         {&IovAsyncJob::Execute, 1, S_OK},
                                                                         {&IovAsyncJob::Abort, 0, E_NOTIMPL}});
}

TEST_F(InterfaceTables, OfAView)
{
    const auto view = CVLComObject<CovpItemViewT<CovDisplay>>::CreateAddRefed();
    // The 2 comes back from Method6 in the table below. The other arguments are null or empty,
    // which the operations checked here have to cope with.
    view->Init(nullptr, {}, {}, 2, nullptr);
    // Comes back from Method17. Like the 2 above it is not zero, so it can't be mistaken for a
    // blank default.
    view->SetOrderWord(4103);
    using I = IovItemView3;
    // OvkCreateWindow is refused for its null arguments, so no window exists when the rows after
    // it run. DestroyWindow, Activate and the docking operations must still answer S_OK.
    expectTable<I>(view.get(), {{&I::Method3, 1, S_OK},
                                {&I::GetInfo, 1, E_POINTER},
                                {&I::GetName, 1, E_POINTER},
                                {&I::Method6, 1, S_OK, {2}},
                                {&I::GetIcon, 1, E_POINTER},
                                {&I::OvkCreateWindow, 2, E_POINTER},
                                {&I::DestroyWindow, 0, S_OK},
                                {&I::Method10, 2, S_OK},
                                {&I::Deactivating, 0, S_OK},
                                {&I::Activate, 0, S_OK},
                                {&I::Deactivate, 0, S_OK},
                                {&I::ViewDocked, 0, S_OK},
                                {&I::ViewUndocked, 0, S_OK},
                                {&I::NotifyClose, 0, E_NOTIMPL},
                                {&I::Method17, 1, S_OK, {4103}}});
}

TEST_F(InterfaceTables, OfAWizard)
{
    const auto wizard = CVLComObject<CovCreateNewWizard>::CreateAddRefed();
    using I = IovCreateNewWizard5;
    // The lists of entries refuse null with E_POINTER, whereas creating or running an entry fails
    // with E_FAIL. Method13 does both parts of its duty at once: it answers E_POINTER and still
    // clears the one word that it was given.
    expectTable<I>(wizard.get(), {{&I::GetEntries, 6, E_POINTER},
                                  {&I::Method4, 6, E_FAIL},
                                  {&I::CreateEntryObject, 2, E_FAIL},
                                  {&I::Method6, 1, E_FAIL},
                                  {&I::Method7, 4, E_POINTER},
                                  {&I::RunEntry, 4, E_FAIL},
                                  {&I::Method9, 2, E_FAIL},
                                  {&I::GetProviderInterface, 1, E_POINTER},
                                  {&I::GetEntriesForItem, 3, E_POINTER},
                                  {&I::GetEntriesForItem2, 7, E_POINTER},
                                  {&I::Method13, 4, E_POINTER, {0}},
                                  {&I::RunEntry2, 4, E_FAIL},
                                  {&I::Method15, 2, E_FAIL}});
}

/// Where an operation stands in a table that is compiled elsewhere, and how many words it takes.
struct Position {
    // Used for its slot and words alone. There is no object to call, so neither an answer nor
    // outputs can be expected.
    Operation operation;
    // Given outright instead of counted, because the listed operations need not follow one
    // another.
    std::size_t slot;
    std::size_t words;
};

// Nothing is called, so a wrong slot can do no harm and EXPECT is enough: one run reports each
// position that is off.
void expectPositions(std::initializer_list<Position> positions)
{
    // The rows are independent of one another; their order serves the reader and is not checked.
    for (const auto& [operation, slot, words] : positions) {
        EXPECT_EQ(operation.slot, slot);
        EXPECT_EQ(operation.words, words) << "at position " << slot;
    }
}

/// The broker is compiled elsewhere, against its own table. Each operation the module calls, at the position that the
/// broker gives it; the positions in between are never called.
TEST_F(InterfaceTables, OfTheBroker)
{
    using I = IvlPVBroker;
    // Positions count from 0 and include IUnknown, so OpenGXRef at 3 is the first of the broker's
    // own. The gaps are part of the table: from GetFrontPanelBounds at 11 to GetBoolControl at 17,
    // five places must stay declared. Removing one would move each later operation up by one, and
    // the module would call its neighbour. The words matter as much, since the broker takes that
    // many off the stack.
    expectPositions({
        {&I::OpenGXRef, 3, 4},
        {&I::InitGXRef, 4, 3},
        {&I::InsertFrontPanel, 5, 6},
        {&I::EmbedFrontPanel, 6, 6},
        {&I::AttachFrontPanel, 7, 5},
        {&I::SetFrontPanelOpen, 8, 4},
        {&I::RunGX, 9, 4},
        {&I::GetExecState, 10, 4},
        {&I::GetFrontPanelBounds, 11, 8},
        {&I::GetBoolControl, 17, 5},
        {&I::GetStringControl, 18, 5},
        {&I::GetI32Control, 20, 5},
        {&I::GetU32Control, 22, 5},
        {&I::SetBoolControl, 27, 5},
        {&I::SetStringControl, 28, 5},
        {&I::SetI32Control, 29, 5},
        {&I::SetU32Control, 31, 5},
        {&I::SetWindowControl, 34, 5},
        {&I::SetGXRefControl, 35, 5},
        {&I::RemoveFrontPanel, 37, 3},
        {&I::ReleaseFrontPanel, 39, 3},
        {&I::CloseGXRef, 40, 3},
        {&I::GetAppWindow, 44, 1},
        {&I::ActivateFrontPanel, 45, 1},
        {&I::SetFrontPanelCursor, 47, 2},
    });
}

/// The explorer's host is compiled elsewhere too. Of its keyboard interfaces the module calls one operation each, far
/// down the table.
TEST_F(InterfaceTables, OfTheHostsKeyboardInterfaces)
{
    // The two positions belong to two separate tables. WantsSystemKeys takes no arguments, hence 0
    // words. Its member pointer begins with 53 * 4 + 1 = 213, and 213 / 4 gives 53 again.
    expectPositions({{&IovHostKeyboard::PreTranslateMessage, 48, 1}, {&IovHostSystemKeys::WantsSystemKeys, 53, 0}});
}

} // namespace
