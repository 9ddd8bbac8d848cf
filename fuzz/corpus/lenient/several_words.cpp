class A
{
	displayName = 122mm HE (0080m/s);
	condition = local this && alive player;
	init = (_this select 0) exec {fire.sqs};
	angle1 = -2 * 3.141592654;
};
