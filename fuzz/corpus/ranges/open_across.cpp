class A
{
	x = 1;
	class B: A
	{
		y[] = {1, "x", {2.5, "y"}};
		z = "x";
	};
	w = "y";
};
v = 3;
