#pragma once
// Every test runs on a program state of its own, made fresh when it starts and ended after it
// (TestMain.cpp): nothing a test sets can reach the next one. Support code that prepares every
// test's state, or checks what a test left in it, registers here.

#include <functional>

// Runs at every test's start, once its fresh state is in force.
void OnEveryTestStart(std::function<void()> prepare);
// Runs at every test's end while its state is still in force, in the order registered.
void OnEveryTestEnd(std::function<void()> check);

// Puts the state in force back as a fresh one has it, in place (the sets that name it keep it),
// and prepares it again: what a program that ends leaves behind is gone, as it is for a new
// process.
void RenewTestState();

// For the test main: runs the registered hooks.
void PrepareTestState();
void CheckTestStateAtEnd();
