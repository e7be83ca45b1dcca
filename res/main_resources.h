// The main resource set: the string table, the menu, the accelerators and the toolbar, as plain
// data that each front end turns into its own widgets. All of it is read off one table with a
// row for each command (main_resources.cpp).
#pragma once

#include <string>
#include <vector>

// The text of string `id`, empty when there is none. A command's text holds its status-bar
// prompt and, after a line break, its tooltip.
std::string LoadString(int id);
// The prompt part of a command's text (before the line break).
std::string CommandPrompt(int id);
// The tooltip part of a command's text (after the line break), empty when it has none.
std::string CommandTooltip(int id);

// One entry of a drop-down menu; id 0 is a separator. The text holds the mnemonic ('&') and,
// after a tab, the name of the accelerator key.
struct MenuItemTemplate {
    int id;
    std::string text;
};
struct MenuTemplate {
    std::string title;
    std::vector<MenuItemTemplate> items;
};
// Menu 128, in order.
const std::vector<MenuTemplate>& MainMenu();

// One key of accelerator table 128, named as Qt and the menus name keys ("Ctrl+N").
struct AcceleratorTemplate {
    std::string key;
    int command;
};
const std::vector<AcceleratorTemplate>& MainAccelerators();

// Toolbar 128, left to right: the commands of its buttons, 0 for a separator. Button n shows
// image n of the toolbar images, counted over the buttons only.
const std::vector<int>& MainToolbar();
// The file name of a button's image among the resources ("toolbar/new.svg").
std::string ToolbarImage(int command);
