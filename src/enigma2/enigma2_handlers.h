// The gadgets of the main window that the enigma2 module serves.
#pragma once

// Registers "Make DreamboxEdit import files" (with Enigma2Check), "Load
// left"/"Load right" and "Save left"/"Save right" (bouquet list files or
// settings folders). Call before the bouquets module registers its handlers
// for the same buttons, which these take over.
void RegisterEnigma2Handlers();
