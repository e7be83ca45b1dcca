// Resource ids: the main resource set, the dialog templates, their controls and the commands.
// The standard commands keep the numbers the Windows framework gave them, so ids read the same
// in every front end and in saved settings.
#pragma once

struct DialogTemplate;

inline constexpr int IDR_MAINFRAME = 128;

inline constexpr int IDD_MODELDLG = 130;
inline constexpr int IDD_PLEVELSDLG = 132;
inline constexpr int IDD_POWERDLG = 134;
inline constexpr int IDD_SWEEPDLG = 136;
inline constexpr int IDD_DATATESTDLG = 142;

// Labels and group boxes nobody refers to.
inline constexpr int IDC_STATIC = -1;

inline constexpr int IDC_BERNULLY = 1000;     // first radio button of the method group
inline constexpr int IDC_EXPONENTIAL = 1001;  // second radio button
inline constexpr int IDC_PARAMETER = 1002;    // the real-number field of every dialog
inline constexpr int IDC_COUNT = 1003;        // the integer field of dialogs 132 and 134
inline constexpr int IDC_SAMPLE_SIZE = 1004;  // the sample size of dialog 130

// Labels of dialogs 132 and 134; named, but nothing refers to them.
inline constexpr int IDC_HYPOTHESIS_LABEL = 1005;
inline constexpr int IDC_COUNT_LABEL = 1006;
inline constexpr int IDC_LEVEL_LABEL = 1007;
inline constexpr int IDC_SAMPLE_SIZE_LABEL = 1008;

// The list fields of dialog 136, values separated by commas, and its untestable-sample rule.
inline constexpr int IDC_TRUE_PS = 1009;
inline constexpr int IDC_HYPOTHESES = 1010;
inline constexpr int IDC_SAMPLE_SIZES = 1011;
inline constexpr int IDC_LEVELS = 1012;
inline constexpr int IDC_REPETITIONS = 1013;
inline constexpr int IDC_UNTESTABLE_REJECT = 1014;  // first radio button of the rule group
inline constexpr int IDC_UNTESTABLE_ACCEPT = 1015;
inline constexpr int IDC_UNTESTABLE_EXCLUDE = 1016;
// Dialog 136's true model (its kind, its values or a pmf's file and the button that browses for
// one), its statistics (a check box each of the named ones, then further lambdas) and its two
// switches.
inline constexpr int IDC_MODEL_KIND = 1017;
inline constexpr int IDC_MODEL_VALUES = 1018;
inline constexpr int IDC_BROWSE = 1019;
inline constexpr int IDC_PEARSON = 1020;  // first of the six check boxes, in the family's order
inline constexpr int IDC_LOG_LIKELIHOOD = 1021;
inline constexpr int IDC_FREEMAN_TUKEY = 1022;
inline constexpr int IDC_MOD_LOG_LIKELIHOOD = 1023;
inline constexpr int IDC_NEYMAN = 1024;
inline constexpr int IDC_CRESSIE_READ = 1025;
inline constexpr int IDC_OTHER_LAMBDAS = 1026;
inline constexpr int IDC_ASYMPTOTIC = 1027;
inline constexpr int IDC_EXACT_TAILS = 1028;
// Dialog 132's hypothesis (p0 given or p estimated) and dialog 136's size correction.
inline constexpr int IDC_PLEVELS_HYPOTHESIS = 1060;
inline constexpr int IDC_SIZE_CORRECT = 1061;
// The Test Data dialog (142): its hypothesis group, in Hypothesis's order, and its Monte Carlo
// samples.
inline constexpr int IDC_DATA_P0_GIVEN = 1064;
inline constexpr int IDC_DATA_ML = 1065;
inline constexpr int IDC_DATA_GROUPED = 1066;
inline constexpr int IDC_MONTE_CARLO = 1067;

inline constexpr int ID_MODEL_PARAMETERS = 32775;
inline constexpr int ID_MODEL_PLEVELS = 32777;
inline constexpr int ID_MODEL_GENERATESAMPLE = 32778;
inline constexpr int ID_MODEL_POWERFROMP = 32781;
// View > Monte Carlo Error: the curve pages show how sure their simulated figures are.
inline constexpr int ID_VIEW_MONTE_CARLO_ERROR = 32790;
// Model > Long-Period Random Source: the experiments draw from Philox4x32-10, not the classic
// source.
inline constexpr int ID_MODEL_LONG_PERIOD_SOURCE = 32791;
// File > Export...: the page as a picture or its numbers, in a file.
inline constexpr int ID_FILE_EXPORT = 32792;
// Model > Power against Sample Size...: the power over lists of true p, p0, n and levels.
inline constexpr int ID_MODEL_SWEEP = 32793;
// File > Test Data...: a file of the user's data tested against the geometric law of a p0.
inline constexpr int ID_FILE_TEST_DATA = 32800;

inline constexpr int IDD_ABOUTBOX = 100;

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// The recent-file entries: ID_FILE_MRU_FILE1 + 0 to 3.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
// Help > Contents: the framework's command for the help's list of topics, here the manual.
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// The status bar's panes after the message pane.
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;

// Texts of the string table.
inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// The dialog template with resource id `id`, null when there is none.
const DialogTemplate* FindDialogTemplate(int id);
