// The tools' tests run on the application tests' offscreen environment and helpers.
#include "app/AppTestSupport.cpp"
