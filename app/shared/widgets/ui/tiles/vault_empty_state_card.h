#pragma once

// VaultEmptyStateCard: shown where a space has no vault the user can open. A
// full card (icon box, title, description, add and browse controls) whose
// paddings grow with the width it is given, and a slim column of icon
// buttons below 140 pixels or when asked for. An offline space gets the card
// without buttons; a disconnected space gets nothing.

#include <QWidget>

#include <functional>

namespace korvane {

// What the main window's offline notifier says about the space. The card
// takes it as an input until that notifier is built.
enum class EmptyStateConnectivity { online, offline, disconnected };

// The full card's measures for an available width.
struct EmptyStateCardMeasures {
    bool slim = false;
    double outerPadding = 12;
    double descriptionSidePadding = 0;
    double buttonSidePadding = 8;
};
EmptyStateCardMeasures emptyStateCardMeasures(double availableWidth, bool slimRequested);

class VaultEmptyStateCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int slimBelow = 140;
    static constexpr int maxCardWidth = 320;

    explicit VaultEmptyStateCard(QWidget* parent = nullptr);
    ~VaultEmptyStateCard() override;

    void setSlim(bool slim);
    void setMayAddVaults(bool mayAdd);
    // The add action; none offers no add control.
    void setAddAction(std::function<void()> add);
    // Opens the browse-vaults dialog (titled "lblBrowseAllVaults").
    void setBrowseAction(std::function<void()> browse);
    void setConnectivity(EmptyStateConnectivity connectivity);

    // What the card shows now.
    bool isSlimShown() const { return shownSlim; }
    bool offersAdd() const;
    bool offersBrowse() const;
    QString descriptionKey() const;
    EmptyStateCardMeasures measures() const { return current; }
    // The browse control: a text button when add is offered, else a filled
    // WButton; null when not offered.
    QWidget* browseControl() const { return browse; }
    QWidget* addControl() const { return add; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    bool slim = false;
    bool mayAdd = false;
    std::function<void()> addAction;
    std::function<void()> browseAction;
    EmptyStateConnectivity connectivity = EmptyStateConnectivity::online;
    bool shownSlim = false;
    EmptyStateCardMeasures current;
    QWidget* content = nullptr;
    QWidget* add = nullptr;
    QWidget* browse = nullptr;
};

}  // namespace korvane
