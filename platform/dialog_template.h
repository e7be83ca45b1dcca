// Dialog templates: the controls of a modal dialog, in tab order, in dialog units.
#pragma once

#include <string>
#include <vector>

enum ControlKind {
    CTL_DEFPUSHBUTTON,
    CTL_PUSHBUTTON,
    CTL_EDIT,
    CTL_LABEL,
    CTL_GROUPBOX,
    CTL_RADIO,
    CTL_ICON,      // the application's icon; its text is unused
    CTL_CHECKBOX,  // a check box, on or off
    CTL_COMBO      // a drop-down list of fixed items: its text, the items separated by '\n'
};

struct ControlTemplate {
    ControlKind kind;
    int id;  // -1 for labels and group boxes nobody refers to
    std::string text;
    int x, y, width, height;
    bool startsGroup;  // WS_GROUP: a radio group runs from here to the next control with it
};

struct DialogTemplate {
    int id;
    std::string caption;
    int width, height;
    std::vector<ControlTemplate> controls;
};
