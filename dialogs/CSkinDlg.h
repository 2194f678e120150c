#pragma once

#include "platform/CWndBase.h"

#include <QWidget>
#include <array>

class CButtonST;
class CSkinLoader;
class ISkinTarget;

// The skin picker: a borderless pop-up of six picture buttons, one per skin variant. A pick
// applies the variant and tells the parent window the new colours (Msg::SkinColours).
class CSkinDlg : public QWidget, public CWndBase
{
    Q_OBJECT

public:
    static constexpr int FirstButtonId = 40512; // + variant index
    static constexpr int HiddenButtonIds[2] = { 40518, 40519 };

    // The parent is the window told about a pick; the target holds the tint (the application
    // object; by default the loader's process-wide holder).
    explicit CSkinDlg(QWidget* parent, ISkinTarget* target = nullptr, CSkinLoader* loader = nullptr);

    // Sizes the picker from the layout numbers and fills it with its buttons.
    void init();
    CButtonST* button(int index) const { return m_buttons.at(size_t(index)); }
    // The variant whose button holds the focus (index order), 0 when none does; then applied.
    void pick();

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ISkinTarget& m_target;
    CSkinLoader& m_loader;
    std::array<CButtonST*, 6> m_buttons{};
    bool m_initialised = false;
};
