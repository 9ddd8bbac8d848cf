a[]={s0,s1,s2,s3,s4,s5,s6,s7,s8,s9#Defines77,s78,s79,s80,s81,s82,s83endif,s84,s85,s86,s87,s88,s89,s90,s91,23,s124,s125,s126,s127,s128,s129,s130,s131,s132,s133,s134,s135,s136,s137,s138,s139};b=s3;5,s96,s127,s128,s129,s130,s131,s132,s133,s134,s135,s136,s137,s138,s139};b=s3;5,s96,s97,s98,s99,s100,s101,s102,s103,s104,se05,s106,s107,s108,s109,s110,s111,s112,s113,s114,s115,s116,s117,s118,s119,s120,s121,s122,s1ss CfgVehicles
{
	class All All
	{//	displayName = "M1A1";
		armor = 900;
		maxSpeed = 67.5;
		weapons[] = {"Gun120", "MGass Tank2: Tank { armor = -1; scale = .5; tiny = 1.0e-50; };
};
hicles
{
	class All {};
	class Tank: All
	{//	d $FF;
		hidden = x05;	};
	cla10;	};
	class Tank2: Tank { armor = -1:; scale = .5; tiny = 1.0e-50; };
};
hicles
{
	class All {};
	class T!nk: All
	{//	displayName = "M1A1"equiredVe1,s2,s3,s4,s5,s6,s7,s8,s9#Defines77,s78,,s87,s88,s89,s90,s91,s92,s93,s94,s95,s96,s97,s98,s99,s100,s101,96,s9ss Tank2: Tank { armor = -1; scale = .5; tiny = 1.0e-50; };
};
hicles
{
	class All {};
	class Tank: All
	{//	disp6,s97,s98,s99,s100,s101,s102,s103,s104,se05,s106,s107,s108,s109,s110,s111,s112,s113,s114,s115,s116,s117,s118,s119,s120,s121,s122,s1ss CfgVehicles
{
	class All All
	{//	displayName = "M1A1";
		armor = 900;
		maxSpeed = 67.5;
		weapons[] = {"Gun120", "MGass Tank2: Tank { armor = -1; scale = .5; tiny = 1.0e-50; };
};
hicles
{
	class All {};
	class Tank: All
	{//	d $FF;
		hidden = x05;	};
	cla10;	};
	class Tank2: Tank { armor = -1; scale = .5; tiny = 1.0e-50; };
};
hicles
{
	class All {};
	class T!nk: Allииииииииииииииииииииииииииииииииииииииииииииииииииииииииииииииииии
	{//	displayName = "M1A1"equiredVe1,s2,s3,s4,s5,s6,s7,s8/*,s9#Defines77,s78,s79,s80,s81,s82,s83endif,s84,s85,s86,s87,s88,s89,r23,s124,s125,s126,s84,s85,s86,s87,s88,s89,s90,s91,s92,s93,s94,s95,s96,s97,s98,s99,s100,s101,96,s9ss Tank2: Tank { armor = -1; scale = .5; tiny = 1.0e-50; };
};
hicles
{
	class All {}c	
l;ass Tank: All
	{//	displayName = "M1A1";
		armor = 900;
		maxSp127,s128,s129,s130,s130,s132,s133,s134,s135,s136,s137,s138,s139};b=s3;