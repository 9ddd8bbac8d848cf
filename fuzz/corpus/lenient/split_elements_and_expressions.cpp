class Dlg
{
	dir[] = {sin 30, cos 30 * 2, 0};
	pos[] = {"a" "b", {1 2} {3}, x y; Big Gun = 1, 2};
	x = 0.5+3*0.048;
	w = (1 - 2*0.05) / 3;
};
