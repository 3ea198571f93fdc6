// The receiver box of the "Drag/Drop bouquets" tab: the receiver's address
// kept in the settings file, and the "Get from receiver" and "Send to
// receiver" buttons of both trees.
#pragma once

#include "common/text.h"
#include "platform/xml_doc.h"

// Registers the handlers of the four buttons.
void RegisterReceiverHandlers();

// The address fields from the settings root's <receiver> element (left as
// built when there is none).
void RestoreReceiverAddress(const xml::XmlNode* settingsRoot);
// Writes the fields into the <receiver> element; the password only while
// "Remember password" is ticked. True when the password was written: the
// settings file must then be readable by its owner only.
bool StoreReceiverAddress(xml::XmlNode* settingsRoot);

// Handlers of GetLeftButton/GetRightButton and SendLeftButton/SendRightButton.
int GetFromReceiverPressed(int window, int eventKind, int gadget, int eventType);
int SendToReceiverPressed(int window, int eventKind, int gadget, int eventType);
