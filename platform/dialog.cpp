/*
 * Moves values between a dialog's members and a store of control states kept by id, in the
 * direction m_bSaveAndValidate gives. CDialog::UpdateData wraps the dialog's own DialogControls in
 * a CDataExchange and runs DoDataExchange on it. Each DDX_ function first notes its control's id,
 * then copies, formats or parses; the DDV_ functions note none and judge the value already read.
 * Fail throws with the noted id, and UpdateData turns that into LastFailure. A DDV_ call must
 * therefore come right after the DDX_ call of its field, or the failure names another control.
 */
#include "platform/dialog.h"

#include <algorithm>
#include <optional>

#include "platform/text_scan.h"

namespace {

// Carries a failed field from CDataExchange::Fail up to CDialog::UpdateData.
struct DataExchangeStop {
    DataExchangeFailure failure;
};

// `message` must hold both markers: for a missing one find gives npos, and replace then throws
// std::out_of_range. With "0" and "1", "between %1 and %2" becomes "between 0 and 1".
std::string FillBounds(std::string message, const std::string& low, const std::string& high) {
    message.replace(message.find("%1"), 2, low);
    message.replace(message.find("%2"), 2, high);
    return message;
}

// The values of a list field, each read by `scan`; false when the field or an item is empty or
// an item is no value.
template <class T, class Scan>
bool ScanList(const std::string& text, std::vector<T>& values, Scan scan) {
    // Collects apart from `values`, so that a bad item leaves the caller's list as it was: in "1,
    // x" the 1 is read, then dropped with this local.
    std::vector<T> read;
    for (const std::string& item : SplitAt(text, ',')) {
        T value{};
        if (!scan(item.c_str(), value)) return false;
        read.push_back(value);
    }
    values = std::move(read);
    return true;
}

template <class T, class Format>
std::string JoinList(const std::vector<T>& values, Format format) {
    std::string text;
    for (const T& value : values) {
        // The separator goes before every value but the first, so 1, 2 gives "1, 2" and an empty
        // list an empty text.
        if (!text.empty()) text += ", ";
        text += format(value);
    }
    return text;
}

// Names the first value that an earlier one repeats, as the field writes it: "0.30, 0.3" names
// 0.3, the value both stand for.
template <class T, class Format>
void FailOnRepeat(CDataExchange* pDX, const std::vector<T>& values, Format format) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Searches only the values before `it`; find returns `it` itself when none of them is
        // equal. In 5, 7, 5 the third value finds the first, and is the one named.
        if (std::find(values.begin(), it, *it) != it) {
            pDX->Fail("Please enter each value once: " + GivenTwice(format(*it)) + ".");
        }
    }
}

// Gives the templates above one function to take as `format`; std::to_string is overloaded, so its
// bare name could not be deduced there.
std::string FormatInt(int value) {
    return std::to_string(value);
}

// A single number written with a decimal comma, as a German or French desktop writes it: the
// text with that comma made a point, when it then reads as a number ("0,3" gives "0.3");
// nothing for any other text. Blanks around it go, as the reading skips them.
std::optional<std::string> WithDecimalPoint(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) return std::nullopt;
    // The last non-blank exists because a first one was found. For " 0,3 " first is 1 and last is
    // 3, so 3 + 1 - 1 = 3 characters remain.
    std::string number = text.substr(first, text.find_last_not_of(" \t\n\v\f\r") + 1 - first);
    const std::size_t comma = number.find(',');
    // Exactly one comma and no point may be present: "1,2,3" and "1,234.5" are not taken for a
    // decimal comma.
    if (comma == std::string::npos || number.find(',', comma + 1) != std::string::npos ||
        number.find('.') != std::string::npos) {
        return std::nullopt;
    }
    number[comma] = '.';
    // Only tests that the text reads as a number. The text itself is returned, so the user's
    // digits stay as typed: "0,30" gives "0.30".
    double value = 0.0;
    if (!ScanFieldDouble(number.c_str(), value)) return std::nullopt;
    return number;
}

}  // namespace

std::string GivenTwice(const std::string& value) {
    return value + " is given twice";
}

// Walks the controls in template order, since a radio group is defined by position: it opens at a
// radio button with startsGroup and closes at the next control with that flag. Radio 10 (flagged),
// radio 11, edit 12 (flagged) give the group 10, 11.
DialogControls::DialogControls(const DialogTemplate& tmpl) {
    std::vector<int> group;
    bool inGroup = false;
    for (const ControlTemplate& c : tmpl.controls) {
        if (c.startsGroup) {
            if (!group.empty()) DefineRadioGroup(std::move(group));
            group.clear();
            // A flagged control of another kind ends the group without opening one, so unflagged
            // radio buttons after it are not collected.
            inGroup = c.kind == CTL_RADIO;
        }
        if (c.kind == CTL_EDIT) m_texts[c.id] = "";
        if (c.kind == CTL_CHECKBOX) m_checks[c.id] = false;
        if (c.kind == CTL_COMBO) {
            m_comboItems[c.id] = SplitAt(c.text, '\n');
            m_comboIndex[c.id] = -1;
        }
        if (inGroup && c.kind == CTL_RADIO) group.push_back(c.id);
    }
    // The last group has no flagged control after it to close it, so it is stored here.
    if (!group.empty()) DefineRadioGroup(std::move(group));
}

std::string DialogControls::Text(int id) const {
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? std::string() : it->second;
}

const std::vector<int>& DialogControls::RadioGroup(int firstId) const {
    // The result is a reference, so an unknown id needs an empty list that outlives the call.
    static const std::vector<int> none;
    const auto it = m_groups.find(firstId);
    return it == m_groups.end() ? none : it->second;
}

void DialogControls::DefineRadioGroup(std::vector<int> ids) {
    if (ids.empty()) return;
    // Read before the move below empties `ids`; this id is the key of both maps. Defining a group
    // again under the same first id also clears its selection.
    const int first = ids.front();
    m_groups[first] = std::move(ids);
    m_selected[first] = -1;
}

int DialogControls::RadioPosition(int firstId) const {
    const auto it = m_selected.find(firstId);
    return it == m_selected.end() ? -1 : it->second;
}

void DialogControls::SetRadioPosition(int firstId, int position) {
    // An unknown group has size 0, so any position is stored as -1. In a group of three, 0 to 2
    // are kept and 3 becomes -1.
    const int size = static_cast<int>(RadioGroup(firstId).size());
    m_selected[firstId] = position >= 0 && position < size ? position : -1;
}

bool DialogControls::Checked(int id) const {
    // find rather than operator[], which would insert an entry and is not available on a const
    // map; an unknown id counts as off.
    const auto it = m_checks.find(id);
    return it != m_checks.end() && it->second;
}

const std::vector<std::string>& DialogControls::ComboItems(int id) const {
    static const std::vector<std::string> none;
    const auto it = m_comboItems.find(id);
    return it == m_comboItems.end() ? none : it->second;
}

int DialogControls::ComboIndex(int id) const {
    const auto it = m_comboIndex.find(id);
    return it == m_comboIndex.end() ? -1 : it->second;
}

void DialogControls::SetComboIndex(int id, int index) {
    // The size is made an int so that it compares with `index` as a signed number; an id without
    // items has size 0 and always ends at -1.
    const int size = static_cast<int>(ComboItems(id).size());
    m_comboIndex[id] = index >= 0 && index < size ? index : -1;
}

void DialogControls::SetEnabled(int id, bool enabled) {
    if (enabled) {
        // Only disabled ids are stored, so an id never mentioned counts as enabled, and repeating
        // a call changes nothing.
        m_disabled.erase(id);
    } else {
        m_disabled.insert(id);
    }
}

// Uses the id from the latest PrepareCtrl, or 0 if there was none. Being thrown, the failure also
// skips the rest of DoDataExchange.
void CDataExchange::Fail(const std::string& message) {
    throw DataExchangeStop{DataExchangeFailure{m_lastControl, message}};
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& value) {
    pDX->PrepareCtrl(firstId);
    if (pDX->m_bSaveAndValidate) {
        value = pDX->Controls().RadioPosition(firstId);
    } else {
        pDX->Controls().SetRadioPosition(firstId, value);
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = pDX->Controls().Checked(id) ? 1 : 0;
    } else {
        pDX->Controls().SetCheck(id, value != 0);
    }
}

void DDX_Check(CDataExchange* pDX, int id, bool& value) {
    // Goes through the int overload in both directions. Into the control that overload leaves
    // `checked` alone, so the assignment at the end gives `value` back unchanged.
    int checked = value ? 1 : 0;
    DDX_Check(pDX, id, checked);
    value = checked != 0;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        index = pDX->Controls().ComboIndex(id);
    } else {
        pDX->Controls().SetComboIndex(id, index);
    }
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = pDX->Controls().Text(id);
    } else {
        pDX->Controls().SetText(id, value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, double& value) {
    pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->Controls().SetText(id, FormatDouble15(value));
    } else {
        // Kept in a variable because a text that fails to read is examined a second time for a
        // decimal comma.
        const std::string text = pDX->Controls().Text(id);
        if (ScanFieldDouble(text.c_str(), value)) return;
        // The fields read a point whatever the desktop's language, as the reports and
        // sivrak-cli do: a comma that only stands for it gets told so, with the number as the
        // field reads it.
        if (const std::optional<std::string> pointed = WithDecimalPoint(text)) {
            pDX->Fail("Please enter a number, with a point as the decimal separator (" + *pointed +
                      ").");
        }
        pDX->Fail("Please enter a number.");
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->Controls().SetText(id, std::to_string(value));
    } else if (!ScanFieldInt(pDX->Controls().Text(id).c_str(), value)) {
        pDX->Fail("Please enter an integer.");
    }
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double min, double max) {
    // Into the controls nothing is checked, so a member outside the range is still shown rather
    // than refused.
    if (!pDX->m_bSaveAndValidate) return;
    // Written so that NaN fails as well.
    if (!(value >= min && value <= max)) {
        pDX->Fail(FillBounds("Please enter a number between %1 and %2.", FormatDouble15(min),
                             FormatDouble15(max)));
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max) {
    if (!pDX->m_bSaveAndValidate) return;
    if (value < min || value > max) {
        pDX->Fail(FillBounds("Please enter an integer between %1 and %2.", std::to_string(min),
                             std::to_string(max)));
    }
}

void DDX_TextList(CDataExchange* pDX, int id, std::vector<double>& values) {
    pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->Controls().SetText(id, JoinList(values, FormatDouble15));
    } else if (!ScanList(pDX->Controls().Text(id), values, ScanFieldDouble)) {
        pDX->Fail("Please enter numbers separated by commas.");
    }
}

void DDX_TextList(CDataExchange* pDX, int id, std::vector<int>& values) {
    pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->Controls().SetText(id, JoinList(values, FormatInt));
    } else if (!ScanList(pDX->Controls().Text(id), values, ScanFieldInt)) {
        pDX->Fail("Please enter integers separated by commas.");
    }
}

void DDV_MinMaxDoubles(CDataExchange* pDX, const std::vector<double>& values, double min,
                       double max) {
    if (!pDX->m_bSaveAndValidate) return;
    // The range is checked for the whole list before repeats are: 9, 9 with a maximum of 5 gets
    // the range message. NaN, which equals nothing and so would pass as no repeat, is stopped here
    // too.
    for (double value : values) DDV_MinMaxDouble(pDX, value, min, max);
    FailOnRepeat(pDX, values, FormatDouble15);
}

void DDV_MinMaxInts(CDataExchange* pDX, const std::vector<int>& values, int min, int max) {
    if (!pDX->m_bSaveAndValidate) return;
    for (int value : values) DDV_MinMaxInt(pDX, value, min, max);
    FailOnRepeat(pDX, values, FormatInt);
}

// Lays out the controls but leaves them empty or unselected; the members reach them only through
// UpdateData(false), as DoDataExchange is pure virtual and cannot run during construction.
CDialog::CDialog(const DialogTemplate& tmpl, void*) : m_template(&tmpl), m_controls(tmpl) {}

void CDialog::OnButton(int, DialogControls&) {}

void CDialog::OnSelChange(int, DialogControls&) {}

int CDialog::DoModal() {
    DialogRunner* runner = HookSlot<DialogRunner>().load();
    // Without a runner the caller sees the same result as for a user who pressed Cancel.
    return runner ? runner->Run(*this) : IDCANCEL;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    // Cleared first, so that after a success LastFailure does not still describe an earlier
    // attempt.
    m_failure = DataExchangeFailure{};
    CDataExchange dx(m_controls, saveAndValidate);
    try {
        // Fields exchanged before a failing one have already changed their members, and a DDV_
        // function refuses a value its member already holds. After false, the members may thus mix
        // old and new values.
        DoDataExchange(&dx);
    } catch (const DataExchangeStop& stop) {
        m_failure = stop.failure;
        return false;
    }
    return true;
}
