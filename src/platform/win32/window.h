#pragma once
// The drill window on Windows, for the platform that joins the backends: its
// opening and closing, its keys and its upkeep, as the window elsewhere.
#include <cstdint>
#include <string>

// False when no window can be had, with the reason in plain words; closing a
// window that is not open does nothing.
bool OpenDrillWindow(std::string& whyNot);
void CloseDrillWindow();

bool WindowIsOpen();
bool WindowKeyPressed();
uint8_t WindowReadKey();
bool WindowWaitForKey(int timeout_ms);

// Keeps the open window alive for up to wait_ms: sleeps until a message
// comes, handles every waiting message, presents the screen when it changed.
// With stopAtKey it returns as soon as a key is queued.
void ServeWindowFor(int wait_ms, bool stopAtKey);
