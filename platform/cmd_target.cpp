/*
 * Asks a command target whether an id is enabled, without carrying it out.
 */
#include "platform/cmd_target.h"

bool IsCommandEnabled(CCmdTarget& target, unsigned id) {
    CCmdUI ui(id);
    return target.OnCmdMsg(id, &ui) && ui.m_enabled;
}
