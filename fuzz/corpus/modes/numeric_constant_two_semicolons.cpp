a=
!DEa=1
#Define x10;//#, 9ClassB : 0 9ClassB : 0x00)
;