#pragma once

#include <QString>

// One-line summaries of the goods lines of a loaded slip, for the action log:
// "slot,goods key,quantity,unit price,amount;" per line with goods.
QString PanLinesText();
QString BdlLinesText();
QString WatLinesText();
QString PrtLinesText();

// The cashier's guide to the sales window's keys and entry syntax.
QString PanKeyHelpText();
// The program information of the Help menu.
QString AboutText();
