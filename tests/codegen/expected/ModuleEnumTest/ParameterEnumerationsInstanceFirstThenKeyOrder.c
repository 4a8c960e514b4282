/* Numbers the parameters of M separately for each storage kind, so that the enumerators can serve
   as array indices. Among the reals, $mfactor comes first, then the instance parameter b, then A
   and a, uppercase before lowercase. The last member of each enum equals its number of entries: 4
   for the reals and 0 for the other kinds. */
enum _RealParam_M_E {
    _mfactor=0, /* $mfactor */ 
    b=1, /* instance_param b */
    A=2, /* A */
    a=3, /* a */
    _CNT_rp_M
};

enum _IntParam_M_E {
    _CNT_ip_M
};

enum _RealArrayParam_M_E {
    _CNT_arp_M
};

enum _IntArrayParam_M_E {
    _CNT_aip_M
};

enum _StringParam_M_E {
    _CNT_sp_M
};

