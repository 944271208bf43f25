#include "TimerWindows.h"

TimerWindows::TimerWindows(platform::SoundOutput& sound) : Form1(std::make_unique<TForm1>(sound)) {
    Form1->show();
    Form3 = std::make_unique<TForm3>(Form1->opt);
    Form4 = std::make_unique<TForm4>();
    Form5 = std::make_unique<TForm5>();
    Form1->Form3 = Form3.get();
    Form1->Form4 = Form4.get();
    Form1->Form5 = Form5.get();
}
