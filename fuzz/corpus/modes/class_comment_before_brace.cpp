class A // c
{};