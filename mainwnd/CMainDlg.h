#pragma once

#include "CEmberDlg.h"

#include <QDialog>

// The invisible host dialog: its initialisation runs the main window modally.
class CMainDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    CEmberDlg& emberDlg() { return m_emberDlg; }

    // Stays hidden and runs the main window until it ends.
    int run();

private:
    CEmberDlg m_emberDlg;
};
