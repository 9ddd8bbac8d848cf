#define GAP 0.01
class Dlg
{
	dir[] = {sin 30, cos 30 * 2, 0};
	pos[] = {"a" "b", {1 2} {3}, 4 5 // c
, 6};
	x = 0.5+3*GAP;
};
