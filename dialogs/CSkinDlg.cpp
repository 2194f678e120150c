#include "dialogs/CSkinDlg.h"

#include "core/Config.h"
#include "dialogs/CSkinLoader.h"
#include "dialogs/ISkinEngine.h"
#include "panels/CButtonST.h"
#include "platform/Messages.h"

#include <QEvent>

namespace {

struct Row
{
    int index; // variant
    int normal;
    int hot;
    uint32_t transparent;
    const char* label;
};

// Top to bottom as the picker shows them; the black row's pictures key out green, the others black.
constexpr Row kRows[6] = {
    { 0, 247, 254, 0x00FF00, "黑色" }, { 2, 245, 252, 0, "深蓝" }, { 1, 248, 255, 0, "浅蓝" },
    { 3, 249, 256, 0, "青草" },        { 4, 244, 251, 0, "草莓" }, { 5, 246, 253, 0, "橘子" },
};

} // namespace

CSkinDlg::CSkinDlg(QWidget* parent, ISkinTarget* target, CSkinLoader* loader)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_target(target ? *target : CSkinLoader::defaultTarget())
    , m_loader(loader ? *loader : CSkinLoader::instance())
{
    setObjectName(QStringLiteral("CSkinDlg"));
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("skinned", true);
}

void CSkinDlg::init()
{
    if (m_initialised)
        return;
    m_initialised = true;
    const Config::Layout& layout = Config::instance().layout;
    resize(layout.skinPickerWidth, layout.skinPickerHeight);
    const int rowHeight = height() / 6;

    for (int row = 0; row < 6; ++row) {
        const Row& r = kRows[row];
        auto* b = new CButtonST(this);
        b->setObjectName(QString::number(FirstButtonId + r.index));
        b->setGeometry(0, row * rowHeight, width(), rowHeight);
        b->setBitmaps(r.normal, r.transparent, r.hot, r.transparent);
        b->setTooltipText(std::string(r.label));
        connect(b, &CButtonST::clicked, this, &CSkinDlg::pick);
        m_buttons[size_t(r.index)] = b;
    }
    for (int id : HiddenButtonIds) {
        auto* b = new CButtonST(this);
        b->setObjectName(QString::number(id));
        b->hide();
    }
}

void CSkinDlg::pick()
{
    int index = 0;
    for (int i = 0; i < 6; ++i) {
        if (m_buttons[size_t(i)] && m_buttons[size_t(i)]->state() == CButtonST::StateFocus) {
            index = i;
            break;
        }
    }
    m_loader.apply(index, m_target);
    const bool dark = CSkinLoader::variant(index).dark;
    if (auto* owner = dynamic_cast<CWndBase*>(parentWidget()))
        owner->send(Msg::SkinColours, WPARAM(m_loader.engine().colour(ISkinEngine::WindowColour)), dark ? 1 : 0);
}

void CSkinDlg::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        hide();
}

void CSkinDlg::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    activateWindow();
    raise();
}
