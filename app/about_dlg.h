// The About box: the icon, the name and version, a notice line and OK, from template 100.
#pragma once

#include "platform/dialog.h"

class CAboutDlg : public CDialog {
  public:
    CAboutDlg();

  protected:
    void DoDataExchange(CDataExchange*) override {}
};
