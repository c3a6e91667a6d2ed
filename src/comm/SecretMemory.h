#pragma once
// Device memory that holds secrets: the device password and the Divo-Zovavez's security code,
// SMS password and Bluetooth passkey. Memory telegrams carry them in the clear, as the devices
// need; the copies kept for the message log and the monitor must not.

class CMsg;

// Overwrites, in a memory telegram kept for display, every data byte whose device address holds
// a secret (payload and raw bytes alike). Other telegrams stay as they are.
void MaskSecretMemoryBytes(CMsg& msg);
