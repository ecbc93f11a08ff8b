#include "shared/widgets/ui/dropdown/w_dropdown.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_environment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QStringList list(std::initializer_list<const char*> values) {
    QStringList out;
    for (const char* v : values) {
        out.append(QString::fromUtf8(v));
    }
    return out;
}

using namespace std::chrono_literals;

WDropdownMenuEntry entry(const char* value, const char* label, bool enabled = true) {
    WDropdownMenuEntry e;
    e.value = QString::fromUtf8(value);
    e.label = QString::fromUtf8(label);
    e.enabled = enabled;
    return e;
}

std::vector<WDropdownMenuEntry> abc() {
    return {entry("A", "Alpha"), entry("B", "Beta"), entry("C", "Gamma")};
}

QCoro::Task<std::vector<WDropdownRemoteResult>> answerWith(std::vector<WDropdownRemoteResult> results) {
    co_return results;
}

QCoro::Task<std::vector<WDropdownRemoteResult>> answerLater(Clock& clock, std::vector<WDropdownRemoteResult> results) {
    co_await clock.sleep(1s);
    co_return results;
}

class DropdownTest : public testing::Test {
protected:
    void SetUp() override { scope.resize(420, 500); }

    WDropdown* make(WDropdownKind kind) {
        auto* dropdown = new WDropdown(kind, &scope);
        layout->addWidget(dropdown);
        layout->addStretch(1);
        scope.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&scope));
        return dropdown;
    }
    // The caller's side of a multi-select field: it passes every change back.
    WDropdown* makeMulti(std::vector<WDropdownMenuEntry> entries, QStringList selected = {}) {
        WDropdown* dropdown = make(WDropdownKind::multiSelect);
        dropdown->setEntries(std::move(entries));
        dropdown->setSelectedValues(selected);
        QObject::connect(dropdown, &WDropdown::selectionChanged, dropdown, &WDropdown::setSelectedValues);
        return dropdown;
    }
    void clickLine(WDropdown* dropdown, const QString& key) {
        const QModelIndex index = dropdown->lineIndex(key);
        ASSERT_TRUE(index.isValid()) << key.toStdString();
        QListView* list = dropdown->menuList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    ThemeScope scope{appThemeFor(Brightness::Light)};
    QVBoxLayout* layout = new QVBoxLayout(&scope);
};

TEST_F(DropdownTest, MultiSelectTicksReportTheListAndKeepTheMenuOpen) {
    WDropdown* dropdown = makeMulti(abc());
    QSignalSpy reports(dropdown, &WDropdown::selectionChanged);
    dropdown->toggleMenu();
    ASSERT_TRUE(dropdown->isMenuOpen());
    for (const char* value : {"A", "B", "C"}) {
        clickLine(dropdown, QStringLiteral("wdropdown_option_") + QString::fromLatin1(value));
    }
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0][0].toStringList(), list({"A"}));
    EXPECT_EQ(reports[1][0].toStringList(), list({"A", "B"}));
    EXPECT_EQ(reports[2][0].toStringList(), list({"__ALL_ITEMS__", "A", "B", "C"}));
    EXPECT_TRUE(dropdown->isMenuOpen());
    // Every entry selected: one chip stands for them all.
    EXPECT_EQ(dropdown->chipValues(), list({"__ALL_ITEMS__"}));
    EXPECT_TRUE(dropdown->selectAllBox()->isChecked());

    clickLine(dropdown, QStringLiteral("wdropdown_option_B"));
    EXPECT_EQ(reports.last()[0].toStringList(), list({"A", "C"}));
    // The ticks change in place: the line just used stays the current one.
    EXPECT_EQ(dropdown->menuList()->currentIndex(), dropdown->lineIndex(QStringLiteral("wdropdown_option_B")));
    EXPECT_EQ(dropdown->menuList()->model()->data(dropdown->lineIndex(QStringLiteral("wdropdown_option_B")),
                                                  Qt::CheckStateRole),
              QVariant(Qt::Unchecked));
    EXPECT_EQ(dropdown->chipValues(), list({"A", "C"}));
}

TEST_F(DropdownTest, SelectAllUnderAFilterReportsEveryValue) {
    WDropdown* dropdown = makeMulti(abc());
    QSignalSpy reports(dropdown, &WDropdown::selectionChanged);
    dropdown->toggleMenu();
    QTest::keyClicks(dropdown->searchField(), QStringLiteral("gam"));
    clock.advance(250ms);
    EXPECT_EQ(dropdown->shownLineKeys(), list({"wdropdown_option_C"}));
    QTest::mouseClick(dropdown->selectAllBox(), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0][0].toStringList(), list({"__ALL_ITEMS__", "A", "B", "C"}));
    // The search stays while lines are ticked.
    EXPECT_EQ(dropdown->searchField()->text(), QStringLiteral("gam"));
    QTest::mouseClick(dropdown->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(reports[1][0].toStringList(), QStringList());

    // Closing and reopening starts again from every line and an empty field.
    dropdown->toggleMenu();
    dropdown->toggleMenu();
    EXPECT_EQ(dropdown->searchField()->text(), QString());
    EXPECT_EQ(dropdown->shownLineKeys().size(), 3);
}

TEST_F(DropdownTest, MultiSelectLineEdgeCases) {
    WDropdown* dropdown = makeMulti({entry("A", "Alpha"), entry("", "No value"), entry("D", "Delta", false)});
    QSignalSpy reports(dropdown, &WDropdown::selectionChanged);
    dropdown->toggleMenu();
    QAbstractItemModel* lines = dropdown->menuList()->model();
    // An empty value has no check box; a disabled line keeps its box.
    EXPECT_FALSE(lines->data(dropdown->lineIndex(QStringLiteral("wdropdown_option_")), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(lines->data(dropdown->lineIndex(QStringLiteral("wdropdown_option_D")), Qt::CheckStateRole).isValid());
    clickLine(dropdown, QStringLiteral("wdropdown_option_D"));
    EXPECT_TRUE(reports.isEmpty());

    // A new entries list while a search is typed keeps the search.
    QTest::keyClicks(dropdown->searchField(), QStringLiteral("al"));
    clock.advance(250ms);
    dropdown->setEntries({entry("A", "Alpha"), entry("L", "Lambda"), entry("O", "Omega")});
    EXPECT_EQ(dropdown->searchField()->text(), QStringLiteral("al"));
    EXPECT_EQ(dropdown->shownLineKeys(), list({"wdropdown_option_A"}));
    EXPECT_TRUE(dropdown->isMenuOpen());
}

TEST_F(DropdownTest, TypingWithinTheDebounceFiltersOnceByTheWholeText) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    dropdown->setSearchEnabled(true);
    dropdown->setEntries({entry("1", "abc"), entry("2", "abd"), entry("3", "xyz")});
    dropdown->toggleMenu();
    QSignalSpy filters(dropdown, &WDropdown::filtered);
    QTest::keyClicks(dropdown->searchField(), QStringLiteral("ab"));
    clock.advance(200ms);
    QTest::keyClicks(dropdown->searchField(), QStringLiteral("c"));
    clock.advance(249ms);
    EXPECT_EQ(filters.size(), 0);
    clock.advance(1ms);
    EXPECT_EQ(filters.size(), 1);
    EXPECT_EQ(dropdown->shownLineKeys(), list({"wdropdown_option_1"}));

    // Nothing matches: one inert line; the clear button shows everything again.
    QTest::keyClicks(dropdown->searchField(), QStringLiteral("q"));
    clock.advance(250ms);
    EXPECT_EQ(dropdown->shownLineKeys(), list({"lblNoResultsFound"}));
    EXPECT_FALSE(dropdown->menuList()->model()->flags(dropdown->menuList()->model()->index(0, 0)) & Qt::ItemIsEnabled);
    const auto actions = dropdown->searchField()->findChildren<QAction*>(QStringLiteral("dropdownSearchClear"));
    ASSERT_EQ(actions.size(), 1);
    actions.front()->trigger();
    EXPECT_EQ(dropdown->shownLineKeys().size(), 3);
}

TEST_F(DropdownTest, RemoteSearchWaitsForThreeCharactersAndHalfASecond) {
    WDropdown* dropdown = make(WDropdownKind::remoteSearch);
    QStringList queries;
    std::vector<WDropdownRemoteResult> answer{{QStringLiteral("Contoso"), QStringLiteral("contoso.com"), {}, false}};
    dropdown->setRemoteSearch([&](QString query) {
        queries.append(query);
        return answerWith(answer);
    });
    std::vector<QString> chosen;
    dropdown->setOnRemoteChosen([&](const WDropdownRemoteResult& r) { chosen.push_back(r.domain); });
    dropdown->textField()->setFocus();
    QTest::keyClicks(dropdown->textField(), QStringLiteral("co"));
    clock.advance(1s);
    EXPECT_TRUE(queries.isEmpty());
    EXPECT_EQ(dropdown->remoteState(), RemoteSearchMenuState::hint);
    QTest::keyClicks(dropdown->textField(), QStringLiteral("n"));
    clock.advance(499ms);
    EXPECT_TRUE(queries.isEmpty());
    clock.advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(queries, list({"con"}));
    EXPECT_EQ(dropdown->remoteState(), RemoteSearchMenuState::results);
    ASSERT_TRUE(dropdown->isMenuOpen());

    // Choosing writes the brand name, not the domain, and reports once.
    QSignalSpy states(dropdown, &WDropdown::menuStateChanged);
    clickLine(dropdown, QStringLiteral("wdropdown_option_Contoso"));
    EXPECT_EQ(dropdown->textField()->text(), QStringLiteral("Contoso"));
    EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("contoso.com")});
    EXPECT_FALSE(dropdown->isMenuOpen());
    ASSERT_EQ(states.size(), 1);
    EXPECT_FALSE(states[0][0].toBool());

    // An empty answer leaves the menu closed.
    answer.clear();
    dropdown->textField()->end(false);
    QTest::keyClicks(dropdown->textField(), QStringLiteral("x"));
    clock.advance(500ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(queries.size(), 2);
    EXPECT_FALSE(dropdown->isMenuOpen());
}

// Edge cases of the single-select field, one fixture each.
TEST_F(DropdownTest, SingleSelectEdgeCases) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    dropdown->setSearchEnabled(true);
    dropdown->setHint(QStringLiteral("Pick one"));

    // One entry shows no search field; two do.
    dropdown->setEntries({entry("1", "One")});
    EXPECT_FALSE(dropdown->hasSearchField());
    dropdown->setEntries({entry("1", "One"), entry("2", "Two", false)});
    EXPECT_TRUE(dropdown->hasSearchField());

    // A value no entry has shows the hint; a known one its label.
    dropdown->setValue(QStringLiteral("9"));
    EXPECT_TRUE(dropdown->faceShowsHint());
    EXPECT_EQ(dropdown->faceText(), QStringLiteral("Pick one"));
    dropdown->setValue(QStringLiteral("1"));
    EXPECT_EQ(dropdown->faceText(), QStringLiteral("One"));
    // New entries without that value fall back to the hint.
    dropdown->setEntries({entry("3", "Three"), entry("4", "Four")});
    EXPECT_TRUE(dropdown->faceShowsHint());

    // A disabled line cannot be chosen; an enabled one closes the menu.
    dropdown->setEntries({wDropdownTitle(QStringLiteral("Group")), entry("1", "One"), entry("2", "Two", false)});
    QSignalSpy changes(dropdown, &WDropdown::changed);
    dropdown->toggleMenu();
    clickLine(dropdown, QStringLiteral("wdropdown_option_2"));
    clickLine(dropdown, QStringLiteral("wdropdown_option_DropdownTitle"));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(dropdown->isMenuOpen());
    clickLine(dropdown, QStringLiteral("wdropdown_option_1"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toString(), QStringLiteral("1"));
    EXPECT_FALSE(dropdown->isMenuOpen());
    EXPECT_EQ(dropdown->faceText(), QStringLiteral("One"));
}

TEST_F(DropdownTest, FieldEdgeCases) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    // No label: no title row. No entries: the menu holds the no-results line.
    EXPECT_FALSE(dropdown->titleLabel()->isVisible());
    dropdown->toggleMenu();
    EXPECT_EQ(dropdown->shownLineKeys(), list({"lblNoResultsFound"}));
    dropdown->toggleMenu();

    // Items count only while no entries are set; a choice without a name
    // becomes an entry with an empty label.
    dropdown->setItems({DropdownValue(std::nullopt, "7"), DropdownValue("Eight", "8")});
    ASSERT_EQ(dropdown->entries().size(), 2u);
    EXPECT_EQ(dropdown->entries()[0].label, QString());
    dropdown->setEntries(abc());
    dropdown->setItems({DropdownValue("Nine", "9")});
    EXPECT_EQ(dropdown->entries().size(), 3u);

    // A disabled field shows the basic cursor and never opens.
    dropdown->setFieldEnabled(false);
    EXPECT_EQ(dropdown->face()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(dropdown->face(), Qt::LeftButton);
    EXPECT_FALSE(dropdown->isMenuOpen());
}

TEST_F(DropdownTest, LoadingFieldIgnoresTapsAndSettlesToFullOpacity) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    dropdown->setEntries(abc());
    dropdown->setLoading(true);
    QTest::mouseClick(dropdown->face(), Qt::LeftButton);
    EXPECT_FALSE(dropdown->isMenuOpen());
    EXPECT_EQ(dropdown->face()->cursor().shape(), Qt::ArrowCursor);
    clock.advance(800ms);
    EXPECT_NEAR(dropdown->faceOpacity(), 0.5, 0.01);
    dropdown->setLoading(false);
    EXPECT_LT(dropdown->faceOpacity(), 1.0);
    clock.advance(400ms);
    EXPECT_DOUBLE_EQ(dropdown->faceOpacity(), 1.0);
    QTest::mouseClick(dropdown->face(), Qt::LeftButton);
    EXPECT_TRUE(dropdown->isMenuOpen());
}

TEST_F(DropdownTest, KeyboardAloneOpensMovesChoosesAndCloses) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    dropdown->setEntries({wDropdownTitle(QStringLiteral("Group")), entry("1", "One"), wDropdownSeparator(),
                          entry("2", "Two", false), entry("3", "Three")});
    QSignalSpy changes(dropdown, &WDropdown::changed);
    dropdown->face()->setFocus();
    QTest::keyClick(dropdown->face(), Qt::Key_Down);
    ASSERT_TRUE(dropdown->isMenuOpen());
    QListView* list = dropdown->menuList();
    EXPECT_TRUE(list->hasFocus());
    // The first line that can be chosen is highlighted; arrows skip the
    // heading, the separator and the disabled line.
    EXPECT_EQ(list->currentIndex(), dropdown->lineIndex(QStringLiteral("wdropdown_option_1")));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), dropdown->lineIndex(QStringLiteral("wdropdown_option_3")));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(dropdown->isMenuOpen());
    EXPECT_TRUE(dropdown->face()->hasFocus());
    EXPECT_TRUE(changes.isEmpty());

    QTest::keyClick(dropdown->face(), Qt::Key_Return);
    ASSERT_TRUE(dropdown->isMenuOpen());
    QTest::keyClick(list, Qt::Key_Up);  // stays on the first choosable line
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toString(), QStringLiteral("1"));
}

TEST_F(DropdownTest, MultiSelectKeyboardTogglesFromTheSearchField) {
    WDropdown* dropdown = makeMulti(abc());
    dropdown->face()->setFocus();
    QTest::keyClick(dropdown->face(), Qt::Key_Space);
    ASSERT_TRUE(dropdown->isMenuOpen());
    EXPECT_TRUE(dropdown->searchField()->hasFocus());
    QTest::keyClick(dropdown->searchField(), Qt::Key_Down);
    QTest::keyClick(dropdown->menuList(), Qt::Key_Space);
    EXPECT_EQ(dropdown->selectedValues(), list({"A"}));
    EXPECT_TRUE(dropdown->isMenuOpen());
}

TEST_F(DropdownTest, InlineSearchOpensOnFocusAndWritesTheValue) {
    auto* other = new QLineEdit(&scope);
    layout->addWidget(other);
    WDropdown* dropdown = make(WDropdownKind::inlineSearch);
    other->setFocus();
    // Focus given with the window opens nothing.
    EXPECT_FALSE(dropdown->isMenuOpen());
    dropdown->setEntries({entry("grp-1", "First group"), entry("grp-2", "Second group")});
    dropdown->textField()->setText(QStringLiteral("second"));
    dropdown->textField()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dropdown->isMenuOpen());
    EXPECT_EQ(dropdown->shownLineKeys(), list({"wdropdown_option_grp-2"}));
    clickLine(dropdown, QStringLiteral("wdropdown_option_grp-2"));
    EXPECT_EQ(dropdown->textField()->text(), QStringLiteral("grp-2"));
    EXPECT_FALSE(dropdown->isMenuOpen());
}

TEST_F(DropdownTest, ChipsWrapAndScrollPast120Pixels) {
    std::vector<WDropdownMenuEntry> entries;
    QStringList values;
    for (int i = 0; i < 20; ++i) {
        WDropdownMenuEntry e;
        e.value = QString::number(i);
        e.label = QStringLiteral("Entry number %1").arg(i);
        entries.push_back(e);
        values.append(QString::number(i));
    }
    WDropdown* dropdown = makeMulti(entries, values);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dropdown->chipValues().size(), 20);
    EXPECT_EQ(dropdown->chipArea()->height(), WDropdown::chipAreaMaxHeight);
    EXPECT_GT(static_cast<QScrollArea*>(dropdown->chipArea())->verticalScrollBar()->maximum(), 0);

    // A disabled field never opens, but the chips still remove values.
    dropdown->setFieldEnabled(false);
    QTest::mouseClick(dropdown->face(), Qt::LeftButton);
    EXPECT_FALSE(dropdown->isMenuOpen());
    auto* remove = dropdown->chipArea()
                       ->findChild<QWidget*>(QStringLiteral("chip_0"))
                       ->findChild<QWidget*>(QStringLiteral("chipRemove"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(dropdown->selectedValues().contains(QStringLiteral("0")));
    EXPECT_EQ(dropdown->selectedValues().size(), 19);
}

TEST_F(DropdownTest, TheMenuIsAsWideAsTheFaceAndLinesCarryTheirKeys) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    dropdown->setLabel(QStringLiteral("Vault"));
    dropdown->setEntries(abc());
    dropdown->toggleMenu();
    ASSERT_TRUE(dropdown->isMenuOpen());
    EXPECT_EQ(dropdown->menu()->width(), dropdown->face()->width());
    EXPECT_EQ(dropdown->menu()->mapToGlobal(QPoint()),
              dropdown->face()->mapToGlobal(QPoint(0, dropdown->face()->height() + 2)));
    EXPECT_EQ(dropdown->shownLineKeys(), list({"wdropdown_option_A", "wdropdown_option_B", "wdropdown_option_C"}));
    EXPECT_TRUE(dropdown->titleLabel()->isVisible());
    // A click outside closes the menu.
    QTest::mouseClick(&scope, Qt::LeftButton, {}, QPoint(400, 480));
    EXPECT_FALSE(dropdown->isMenuOpen());
}

TEST_F(DropdownTest, FilterChipsSitAboveTheLinesAndStayOutOfTheSearch) {
    WDropdown* dropdown = make(WDropdownKind::singleSelect);
    dropdown->setSearchEnabled(true);
    dropdown->setEntries(abc());
    dropdown->toggleMenu();
    dropdown->toggleMenu();
    auto* chip = new QLabel(QStringLiteral("Recent"));
    dropdown->setFilterChips({chip});
    dropdown->toggleMenu();
    ASSERT_TRUE(dropdown->isMenuOpen());
    EXPECT_TRUE(dropdown->menu()->isAncestorOf(chip));
    EXPECT_TRUE(chip->isVisible());
    EXPECT_LT(chip->mapTo(dropdown->menu(), QPoint()).y(), dropdown->menuList()->mapTo(dropdown->menu(), QPoint()).y());
    EXPECT_EQ(dropdown->shownLineKeys().size(), 3);
}

TEST_F(DropdownTest, AFieldGoneWhileItsMenuIsOpenOrItsSearchRunsLeavesNothingBehind) {
    WDropdown* single = make(WDropdownKind::singleSelect);
    single->setEntries(abc());
    single->toggleMenu();
    QPointer<QWidget> menu = single->menu();
    ASSERT_TRUE(menu);
    delete single;
    EXPECT_FALSE(menu);

    auto* remote = new WDropdown(WDropdownKind::remoteSearch, &scope);
    layout->addWidget(remote);
    remote->show();
    int answers = 0;
    remote->setRemoteSearch([&](QString) {
        ++answers;
        return answerLater(clock, {{QStringLiteral("Late"), QStringLiteral("late.example"), {}, false}});
    });
    QTest::keyClicks(remote->textField(), QStringLiteral("lat"));
    clock.advance(500ms);
    EXPECT_EQ(remote->remoteState(), RemoteSearchMenuState::loading);
    delete remote;
    clock.advance(1s);  // the answer arrives for a field that is gone
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
}

TEST_F(DropdownTest, AnOlderRemoteAnswerDoesNotReplaceANewerOne) {
    WDropdown* remote = make(WDropdownKind::remoteSearch);
    remote->setRemoteSearch([&](QString query) {
        const bool slow = query == QLatin1String("abc");
        std::vector<WDropdownRemoteResult> results{{query, QStringLiteral("x.example"), {}, false}};
        return slow ? answerLater(clock, results) : answerWith(results);
    });
    QTest::keyClicks(remote->textField(), QStringLiteral("abc"));
    clock.advance(500ms);
    QTest::keyClicks(remote->textField(), QStringLiteral("d"));
    clock.advance(500ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(remote->shownLineKeys(), list({"wdropdown_option_abcd"}));
    clock.advance(1s);  // "abc" answers last
    QCoreApplication::processEvents();
    EXPECT_EQ(remote->shownLineKeys(), list({"wdropdown_option_abcd"}));
}

}  // namespace
}  // namespace korvane
