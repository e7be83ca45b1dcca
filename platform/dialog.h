// Modal dialogs with data exchange between members and named controls.
//
// A dialog is a plain holder of values with DoDataExchange, written once. Its controls are
// texts (edit fields), the selected position of each radio group and of each drop-down list,
// and the state of each check box, kept by id. DoModal hands
// the dialog to the runner that the front end installed: the window builds it from its
// template, the batch front end fills the controls from command-line words, tests script it.
// Each of them calls UpdateData(false) to fill the controls and UpdateData(true) when OK is
// pressed, so every front end gets the same parsing, range checks and messages. On a failure
// the runner shows LastFailure().message (warning icon), focuses that control and keeps the
// dialog open. A push button other than OK and Cancel runs the dialog's OnButton, which every
// runner calls with the controls as they stand (the window's Browse... button, a test's press),
// and another choice in a drop-down list its OnSelChange; either may enable and disable controls.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/scoped_hook.h"

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Texts, radio selections, check boxes and drop-down lists of one open dialog.
class DialogControls {
  public:
    DialogControls() = default;
    // Controls as the template lays them out: its edit fields (empty), radio groups, check boxes
    // (off) and drop-down lists (their items, none selected).
    explicit DialogControls(const DialogTemplate& tmpl);

    void SetText(int id, const std::string& text) { m_texts[id] = text; }
    std::string Text(int id) const;

    // The radio group that starts at `firstId`: its button ids in order.
    const std::vector<int>& RadioGroup(int firstId) const;
    void DefineRadioGroup(std::vector<int> ids);
    // Position of the selected button in the group starting at firstId, -1 when none is.
    int RadioPosition(int firstId) const;
    // Selects the button at `position`; a position outside the group selects none.
    void SetRadioPosition(int firstId, int position);

    bool Checked(int id) const;
    void SetCheck(int id, bool checked) { m_checks[id] = checked; }

    // The items of the drop-down list `id`, in order; none for an id that is no list.
    const std::vector<std::string>& ComboItems(int id) const;
    // Position of its selected item, -1 when none is.
    int ComboIndex(int id) const;
    // Selects the item at `index`; a position outside the list selects none.
    void SetComboIndex(int id, int index);

    // Whether control `id` takes input; every control does until the dialog says otherwise.
    bool Enabled(int id) const { return !m_disabled.contains(id); }
    void SetEnabled(int id, bool enabled);

  private:
    std::map<int, std::string> m_texts;
    std::map<int, std::vector<int>> m_groups;  // by first id
    std::map<int, int> m_selected;             // by first id
    std::map<int, bool> m_checks;
    std::map<int, std::vector<std::string>> m_comboItems;
    std::map<int, int> m_comboIndex;
    std::set<int> m_disabled;
};

// Why the last exchange out of the controls stopped: the field and the message to show.
struct DataExchangeFailure {
    int controlId = 0;
    std::string message;
};

class CDataExchange {
  public:
    CDataExchange(DialogControls& controls, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_controls(controls) {}

    // Stops the exchange at the field last prepared: records the message and unwinds to
    // CDialog::UpdateData, which reports the failure.
    [[noreturn]] void Fail(const std::string& message);

    void PrepareCtrl(int id) { m_lastControl = id; }
    DialogControls& Controls() { return m_controls; }

    const bool m_bSaveAndValidate;  // true: controls to members, with validation

  private:
    DialogControls& m_controls;
    int m_lastControl = 0;
};

// Radio group starting at firstId <-> the position of its selected button (-1 for none).
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
// Check box <-> 1 (on) or 0 (off); into the control any value but 0 is on.
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, bool& value);
// Drop-down list <-> the position of its selected item (-1 for none).
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// The field's text as it stands, both ways.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Into the control by "%.*g" with 15 digits; out of it by "%lf" on the whole text, blanks
// around the number allowed, with a point for the decimal separator whatever the locale. A number
// written with a decimal comma ("0,3"): "Please enter a number, with a point as the decimal
// separator (0.3)."; no number otherwise, or anything after it: "Please enter a number."
void DDX_Text(CDataExchange* pDX, int id, double& value);
// Into the control by "%d"; out of it by "%d" on the whole text, blanks around the number
// allowed. No integer, anything after it ("1e9", "12abc", "5 0"), or one outside the range of
// int: "Please enter an integer."
void DDX_Text(CDataExchange* pDX, int id, int& value);
// Out of the controls only, for the field last exchanged: a value outside [min, max] fails with
// "Please enter a number between %1 and %2." (bounds by "%.*g" with 15 digits).
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double min, double max);
// Likewise for integers: "Please enter an integer between %1 and %2." (bounds by "%d").
void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max);

// Lists of values in one field, separated by commas: into the control each value as DDX_Text
// writes it, joined by ", "; out of it each item read as DDX_Text reads a whole field, blanks
// around it allowed. An empty field or item, or an item that is no number: "Please enter numbers
// separated by commas." (for integers: "Please enter integers separated by commas.").
void DDX_TextList(CDataExchange* pDX, int id, std::vector<double>& values);
void DDX_TextList(CDataExchange* pDX, int id, std::vector<int>& values);
// Out of the controls only, for the list last exchanged: a value outside [min, max] fails as
// DDV_MinMaxDouble and DDV_MinMaxInt fail; a value given twice, with "Please enter each value
// once: 0.3 is given twice." (the value as the field writes it).
void DDV_MinMaxDoubles(CDataExchange* pDX, const std::vector<double>& values, double min,
                       double max);
void DDV_MinMaxInts(CDataExchange* pDX, const std::vector<int>& values, int min, int max);
// How the refusal of a list names a value given twice, here and on sivrak-cli's command line:
// "<value> is given twice".
std::string GivenTwice(const std::string& value);

class CDialog;

// Runs a dialog modally for a front end; returns IDOK or IDCANCEL. Installed with
// ScopedHook<DialogRunner>.
class DialogRunner {
  public:
    virtual ~DialogRunner() = default;
    virtual int Run(CDialog& dialog) = 0;
};

class CDialog {
  public:
    // The controls are laid out from `tmpl`, which must outlive the dialog (templates are
    // static resources); `parent` is unused: the main window owns every dialog.
    explicit CDialog(const DialogTemplate& tmpl, void* parent = nullptr);
    virtual ~CDialog() = default;

    // Runs the dialog with the installed runner; IDCANCEL when none is installed.
    virtual int DoModal();

    // false: members into the controls. true: controls into the members, validated; on the
    // first failing field stops, keeps the failure and returns false.
    bool UpdateData(bool saveAndValidate = true);

    const DialogTemplate& Template() const { return *m_template; }
    DialogControls& Controls() { return m_controls; }
    const DataExchangeFailure& LastFailure() const { return m_failure; }

    // The push button `id` (neither OK nor Cancel) was pressed: `controls` hold what the dialog
    // shows, and what the handler leaves in them it shows from then on. None by default.
    virtual void OnButton(int id, DialogControls& controls);
    // The user chose another item of the drop-down list `id`, as OnButton. None by default.
    virtual void OnSelChange(int id, DialogControls& controls);

  protected:
    virtual void DoDataExchange(CDataExchange* pDX) = 0;

  private:
    const DialogTemplate* m_template;
    DialogControls m_controls;
    DataExchangeFailure m_failure;
};
